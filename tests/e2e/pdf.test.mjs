// End to end: a month's PDF report made from the settings page in the real app, found in the
// Downloads folder under its period's name and read back with pdftotext.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { START_PAGE, ensureDisplay, useApp, useProfile, waitFor } from './lib/harness.mjs';

await ensureDisplay();

const T = { timeout: 120_000 };
const ACCOUNT_PREFIX = '__kestavo_account__:';

async function startedApp(t, profile) {
  const app = await useApp(t, { profile });
  await app.waitForAppReady();
  await app.waitForPage(() => document.getElementById('preloader') === null, {
    timeoutMs: 10000,
    message: 'the pre-loader to be removed',
  });
  return app;
}

// Clicks the button whose text (menu arrows left out) or aria-label is `label`, inside `scope`.
async function clickButton(app, label, scope = 'body') {
  const found = await app.execute(
    (text, css) => {
      const root = document.querySelector(css);
      if (!root) return false;
      const button = [...root.querySelectorAll('button')].find(
        (b) => b.textContent.replace(/[▾▴]/g, '').trim() === text || b.getAttribute('aria-label') === text,
      );
      if (!button) return false;
      button.setAttribute('data-e2e-target', '1');
      return true;
    },
    label,
    scope,
  );
  assert.ok(found, `button "${label}" in ${scope}`);
  const el = await app.find('[data-e2e-target="1"]');
  await app.execute(() => document.querySelector('[data-e2e-target="1"]').removeAttribute('data-e2e-target'));
  await app.click(el);
}

// Opens the picker labelled `pickerLabel` (its caption may be another picker's name) of the report section and chooses `option` in its menu.
async function choose(app, pickerLabel, option) {
  await app.click(await app.find(`#settings-reports button[aria-haspopup][aria-label^="${pickerLabel}"]`));
  await clickButton(app, option, '#settings-reports [role="listbox"]');
}

function pickerCaptions(app) {
  return app.execute(() =>
    [...document.querySelectorAll('#settings-reports .pdf-controls button[aria-haspopup]')].map((b) =>
      b.textContent.replace(/[▾▴]/g, '').trim(),
    ),
  );
}

describe('PDF report', () => {
  test('a month report lands in Downloads as "Kestavo_luty-2028.pdf", readable', T, async (t) => {
    const profile = useProfile(t);
    let app = await startedApp(t, profile);
    await app.execute((prefix) => {
      const id = localStorage.getItem('kstv.activeAccount') || 'default';
      const entries = [
        { id: 3, amount: 4200, netAmount: 3234, type: 'income', desc: 'Faktura zażółć gęślą jaźń', date: '2028-02-29', tags: ['Praca'], linkedTaxId: 2 },
        { id: 4, amount: 12.34, type: 'expense', desc: 'Chleb', date: '2028-02-01', tags: ['Jedzenie'] },
        { id: 5, amount: 99, type: 'expense', desc: 'Marzec', date: '2028-03-01' },
      ];
      const taxes = [{ id: 2, gross: 4200, rate: 23, desc: 'Faktura zażółć gęślą jaźń', date: '2028-02-29', addedDate: '2028-02-29', linkedTxId: 3 }];
      localStorage.setItem(`${prefix}${id}:kstv.txs`, JSON.stringify(entries));
      localStorage.setItem(`${prefix}${id}:kstv.tax.txs`, JSON.stringify(taxes));
    }, ACCOUNT_PREFIX);
    await app.navigate(START_PAGE);
    await app.waitForAppReady();
    await app.waitForPage(() => document.getElementById('preloader') === null, { timeoutMs: 10000 });

    await clickButton(app, 'Ustawienia', 'aside.sidebar');
    await app.waitForElement('#settings-reports');
    await choose(app, 'Rok', '2028');
    await choose(app, 'Miesiąc', 'luty');
    assert.deepEqual(await pickerCaptions(app), ['Miesiąc', '2028', 'luty']);
    // No pie page this time: the option is stored per budget.
    await clickButton(app, 'Nie', '[aria-label="Dołącz wykresy kołowe do raportów PDF"]');

    // Records every address the report fetches.
    await app.execute(() => {
      const fetchOfPage = window.fetch;
      window.__fetched = [];
      window.fetch = (input, init) => {
        window.__fetched.push(new URL(input instanceof Request ? input.url : String(input), location.href).href);
        return fetchOfPage(input, init);
      };
    });
    await clickButton(app, 'Generuj PDF', '#settings-reports');
    const message = await app.waitForPage(() => document.querySelector('[role="alertdialog"]')?.textContent ?? null, {
      timeoutMs: 30000,
      message: 'the closing message',
    });
    assert.match(message, /PDF został pobrany \(sprawdź folder Pobrane\)\./);

    const file = path.join(profile.downloads, 'Kestavo_luty-2028.pdf');
    await waitFor(() => fs.existsSync(file) && fs.statSync(file).size > 0, { message: `${file} to be written` });
    // The download is complete once pdftotext can read the whole document.
    const text = await waitFor(() => {
      try {
        return execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
      } catch {
        return null;
      }
    }, { message: 'a readable PDF' });
    assert.match(text, /Raport: luty 2028/);
    assert.match(text, /Faktura zażółć gęślą jaźń/);
    assert.match(text, /Saldo\s+Przychody netto minus wydatki\s+-\s+3221\.66 zł/);
    assert.match(text, /Wpisy podatkowe/);
    assert.doesNotMatch(text, /Marzec|Struktura raportu/);

    // The font and the logo came from the app's own origin.
    const fetched = await app.execute(() => window.__fetched);
    assert.deepEqual(fetched.map((address) => address.replace(/logo-[\w-]+\.png$/, 'logo.png')).sort(), [
      'kestavo://app.localhost/DejaVuSans.ttf',
      'kestavo://app.localhost/assets/logo.png',
    ]);

    // The chart option survives a restart of the app for this budget.
    await app.quit();
    app = await startedApp(t, profile);
    await clickButton(app, 'Ustawienia', 'aside.sidebar');
    await app.waitForElement('#settings-reports');
    const pressed = await app.execute(() =>
      document.querySelector('[aria-label="Dołącz wykresy kołowe do raportów PDF"] [aria-pressed="true"]')?.textContent,
    );
    assert.equal(pressed, 'Nie');
  });
});
