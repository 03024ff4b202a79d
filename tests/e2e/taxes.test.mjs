// End-to-end tests of taxed incomes, the month statistics and the annual report in the real
// app: a pair recorded through the tax form, its net counted in the month's balance, its
// deletion as a pair, and the annual report stepping between years of seeded data.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { clickButton, openView, seedBudget, startedApp, storedList, watchScrollBar } from './lib/app.mjs';
import { ensureDisplay, startXvfb, useProfile } from './lib/harness.mjs';

await ensureDisplay();

const T = { timeout: 120_000 };

// The text of the card whose aria-label is `name`.
function cardText(app, name) {
  return app.execute((label) => document.querySelector(`section[aria-label="${label}"]`)?.textContent ?? null, name);
}

// Computed colours of the elements matching `css`, each paired with the muted colour as the
// same place resolves it.
function colorsAgainstMuted(app, css) {
  return app.execute((selector) => {
    return [...document.querySelectorAll(selector)].map((el) => {
      const probe = document.createElement('span');
      probe.style.color = 'var(--muted)';
      el.parentElement.append(probe);
      const muted = getComputedStyle(probe).color;
      probe.remove();
      return { text: el.textContent, color: getComputedStyle(el).color, muted };
    });
  }, css);
}

async function waitForText(app, cardName, text, message) {
  await app.waitFor(async () => ((await cardText(app, cardName)) ?? '').includes(text), {
    timeoutMs: 5000,
    message: message ?? `"${text}" in ${cardName}`,
  });
}

describe('taxed incomes', () => {
  test('a taxed income of 1000 at 23% shows its tax, counts its net in the balance and is deleted as a pair', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile });

    await openView(app, 'Transakcje z podatkiem', 'section[aria-label="Dodaj przychód (z podatkiem)"]');
    assert.match(await cardText(app, 'Historia (podatkowa)'), /Brak wpisów w tym miesiącu/);

    // The preset menu writes the rate into the rate field.
    const rate = await app.find('input[placeholder="Stawka (%)"]');
    await app.clear(rate);
    await clickButton(app, 'Stawka', 'section[aria-label="Dodaj przychód (z podatkiem)"]');
    await clickButton(app, '23% – stawka podstawowa', '[role="listbox"]');
    assert.equal(await app.property(rate, 'value'), '23');

    await app.sendKeys(await app.find('input[placeholder="Kwota"]'), '1000');
    await app.sendKeys(await app.find('input[placeholder="Opis"]'), 'Faktura 1/03');
    await clickButton(app, 'Dodaj przychód', 'section[aria-label="Dodaj przychód (z podatkiem)"]');

    await waitForText(app, 'Historia (podatkowa)', '+1000.00 zł · 23%');
    const history = await cardText(app, 'Historia (podatkowa)');
    assert.match(history, /Faktura 1\/03/);
    assert.match(history, /podatek do odłożenia: -230\.00 zł/);
    assert.equal(await app.property(await app.find('input[placeholder="Kwota"]'), 'value'), '');
    assert.equal(await app.property(rate, 'value'), '23');
    const sums = await cardText(app, 'Podsumowanie roczne');
    assert.match(sums, /Netto: \+770\.00 zł/);
    assert.match(sums, /Podatek: -230\.00 zł/);
    assert.match(sums, /Brutto: \+1000\.00 zł/);

    // Both sides of the pair are stored, linked to each other.
    await app.waitFor(async () => (await storedList(app, 'kstv.tax.txs')).length === 1, {
      timeoutMs: 5000,
      message: 'the tax entry to be stored',
    });
    const [taxEntry] = await storedList(app, 'kstv.tax.txs');
    const entries = await storedList(app, 'kstv.txs');
    assert.equal(taxEntry.gross, 1000);
    assert.equal(taxEntry.rate, 23);
    assert.equal(entries.length, 1);
    assert.equal(entries[0].id, taxEntry.id + 1);
    assert.equal(entries[0].linkedTaxId, taxEntry.id);
    assert.equal(entries[0].netAmount, 770);

    // The pencil opens the entry edit dialog on this tax entry.
    await clickButton(app, 'Edytuj wpis podatkowy Faktura 1/03', 'section[aria-label="Historia (podatkowa)"]');
    await app.waitForPage(() => document.querySelector('.edit-transaction-modal') !== null, { timeoutMs: 5000 });
    assert.deepEqual(
      await app.execute(() => {
        const modal = document.querySelector('.edit-transaction-modal');
        return [
          modal.querySelector('input[aria-label="Kwota (brutto)"]')?.value,
          modal.querySelector('input[aria-label="Stawka (%)"]')?.value,
        ];
      }),
      ['1000', '23'],
    );
    await clickButton(app, 'Anuluj', '.edit-transaction-modal');
    await app.waitForPage(() => document.querySelector('.edit-transaction-modal') === null, { timeoutMs: 5000 });

    // The dashboard's month balance counts the net amount.
    await openView(app, 'Pulpit', 'section[aria-label="Saldo"]');
    await waitForText(app, 'Saldo', '+770.00 zł');
    assert.match(await cardText(app, 'Saldo'), /Przychody: \+770\.00 zł · Wydatki: -0\.00 zł/);
    // The balance card's heading is muted, unlike the other card headings.
    const [balanceTitle] = await colorsAgainstMuted(app, 'section[aria-label="Saldo"] h2');
    assert.equal(balanceTitle.color, balanceTitle.muted);
    const [barTitle] = await colorsAgainstMuted(app, 'section[aria-label="Wykres: Przychody vs Wydatki"] h2');
    assert.equal(barTitle.color, 'rgb(240, 237, 244)');

    // Deleting asks first, then removes the tax entry and its income entry.
    await openView(app, 'Transakcje z podatkiem', 'section[aria-label="Historia (podatkowa)"]');
    await clickButton(app, 'Usuń wpis podatkowy Faktura 1/03', 'section[aria-label="Historia (podatkowa)"]');
    await app.waitForPage(() => document.querySelector('.app-dialog') !== null, { timeoutMs: 5000 });
    assert.match(
      await app.execute(() => document.querySelector('.app-dialog-text').textContent),
      /Czy na pewno chcesz usunąć ten wpis podatkowy\?/,
    );
    await clickButton(app, 'OK', '.app-dialog');
    await waitForText(app, 'Historia (podatkowa)', 'Brak wpisów w tym miesiącu');
    await app.waitFor(async () => (await storedList(app, 'kstv.txs')).length === 0, {
      timeoutMs: 5000,
      message: 'the income entry to be removed with its tax entry',
    });
    assert.deepEqual(await storedList(app, 'kstv.tax.txs'), []);

    await openView(app, 'Pulpit', 'section[aria-label="Saldo"]');
    await waitForText(app, 'Saldo', '+0.00 zł');
  });
});

describe('tax history', () => {
  // Judged on the X screen, frame by frame, with real clicks: once a change of a long month is on
  // screen, nothing is drawn in the list's scroll bar any more.
  test('a change of a long month leaves no scroll bar fading in and out', T, async (t) => {
    const screen = await startXvfb();
    t.after(() => screen.stop());
    const profile = useProfile(t);
    const env = { DISPLAY: screen.display };
    const app = await startedApp(t, { profile, env });
    const date = await app.execute(() => {
      const d = new Date();
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    });
    const taxes = Array.from({ length: 30 }, (_, i) => ({
      id: 1000 + 2 * i, gross: 100 + i, rate: 23, desc: `Faktura ${i + 1}`, date, addedDate: date, linkedTxId: 1001 + 2 * i,
    }));
    const incomes = taxes.map((x) => ({
      id: x.linkedTxId, amount: x.gross, netAmount: x.gross * 0.77, desc: x.desc, date, type: 'income', linkedTaxId: x.id,
    }));
    await seedBudget(app, { 'kstv.tax.txs': taxes, 'kstv.txs': incomes });
    await app.execute(() => localStorage.setItem('kstv.confirmDelete', 'false'));
    await openView(app, 'Transakcje z podatkiem', 'section[aria-label="Historia (podatkowa)"] .history-row');
    const bar = await watchScrollBar(t, app, profile.env(env), 'section[aria-label="Historia (podatkowa)"] .history-list');
    for (const button of ['Poprzedni miesiąc', 'Następny miesiąc', 'Usuń wpis podatkowy Faktura 1']) {
      const seen = await bar.click(button);
      // Where the list's length changed, its bar may be drawn anew once.
      assert.ok(seen.count <= 1, `${button}: ${seen.summary}`);
    }
    assert.equal((await storedList(app, 'kstv.tax.txs')).length, 29);
  });
});

describe('annual report', () => {
  test('steps between the years with data and lists the tax per rate', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile });

    // Seed two years of data straight into the budget's storage, then start the page again.
    await seedBudget(app, {
      'kstv.txs': [
        { id: 101, amount: 2000, netAmount: 1540, desc: 'Zlecenie', date: '2025-04-10', addedDate: '2025-04-10', type: 'income', linkedTaxId: 100, tags: ['Praca'] },
        { id: 103, amount: 400, netAmount: 370, desc: 'Konsultacja', date: '2025-06-01', addedDate: '2025-06-01', type: 'income', linkedTaxId: 102 },
        { id: 200, amount: 150.25, desc: 'Zakupy', date: '2025-05-02', addedDate: '2025-05-02', type: 'expense' },
        { id: 301, amount: 1000, netAmount: 810, desc: 'Umowa', date: '2024-09-15', addedDate: '2024-09-15', type: 'income', linkedTaxId: 300 },
        { id: 400, amount: 50, desc: 'Kawa', date: '2024-02-01', addedDate: '2024-02-01', type: 'expense' },
      ],
      'kstv.tax.txs': [
        { id: 100, gross: 2000, rate: 23, desc: 'Zlecenie', date: '2025-04-10', addedDate: '2025-04-10', linkedTxId: 101 },
        { id: 102, gross: 400, rate: 7.5, desc: 'Konsultacja', date: '2025-06-01', addedDate: '2025-06-01', linkedTxId: 103 },
        { id: 300, gross: 1000, rate: 19, desc: 'Umowa', date: '2024-09-15', addedDate: '2024-09-15', linkedTxId: 301 },
      ],
    });

    await openView(app, 'Raport roczny', '.summary-layout');
    const yearText = () => app.execute(() => [...document.querySelectorAll('.summary-layout span')].find((s) => s.textContent.startsWith('Rok: '))?.textContent);
    const yearButtons = () =>
      app.execute(() =>
        [...document.querySelectorAll('section[aria-label="Dostępne lata"] button')]
          .filter((b) => /^\d{4}$/.test(b.textContent.trim()))
          .map((b) => b.textContent.trim() + (b.classList.contains('btn-green') ? '*' : '')),
      );

    // No data in the current year: the report opens on the newest year with data.
    await app.waitFor(async () => (await yearText()) === 'Rok: 2025', { timeoutMs: 5000, message: 'the report to open on 2025' });
    assert.deepEqual(await yearButtons(), ['2025*', '2024']);
    // The four figures carry muted labels.
    const figureLabels = await colorsAgainstMuted(app, 'section[aria-label="Podsumowanie roczne"] .card > div:first-child');
    assert.deepEqual(
      figureLabels.map((label) => label.text),
      ['Przychody (ogółem)', 'Wydatki (ogółem)', 'Saldo (ogółem)', 'Podatek (suma)'],
    );
    for (const label of figureLabels) assert.equal(label.color, label.muted, label.text);
    const summary2025 = await cardText(app, 'Podsumowanie roczne');
    assert.match(summary2025, /Przychody \(ogółem\)\+1910\.00 zł/);
    assert.match(summary2025, /Wydatki \(ogółem\)-150\.25 zł/);
    assert.match(summary2025, /Saldo \(ogółem\)\+1759\.75 zł/);
    assert.match(summary2025, /Podatek \(suma\)-490\.00 zł/);
    const taxList2025 = await cardText(app, 'Wpisy podatkowe w 2025');
    assert.match(taxList2025, /\+2000\.00 zł · 23%/);
    assert.match(taxList2025, /2025-04-10 · podatek do odłożenia: -460\.00 zł/);
    assert.match(taxList2025, /\+400\.00 zł · 7\.5%/);
    assert.doesNotMatch(taxList2025, /Umowa/);

    const rates2025 = await app.execute(() =>
      [...document.querySelectorAll('.summary-rates-list .summary-rate-row')].map((row) => row.textContent),
    );
    assert.deepEqual(rates2025, [
      '23%-460.00 zł', '8%-0.00 zł', '5%-0.00 zł', '0%-0.00 zł',
      '12%-0.00 zł', '32%-0.00 zł', '19%-0.00 zł', '4%-0.00 zł',
      '7.5%-30.00 zł',
    ]);
    assert.match(await cardText(app, 'Kwoty wg stawek 2025'), /VAT.*PIT \/ inne.*Dodatkowe/s);

    await clickButton(app, 'Poprzedni rok', '.summary-layout');
    await app.waitFor(async () => (await yearText()) === 'Rok: 2024', { timeoutMs: 5000, message: 'the step to 2024' });
    assert.deepEqual(await yearButtons(), ['2025', '2024*']);
    const summary2024 = await cardText(app, 'Szybkie podsumowanie');
    assert.match(summary2024, /Przychody \(ogółem\): \+810\.00 zł/);
    assert.match(summary2024, /Saldo \(ogółem\): \+760\.00 zł/);
    assert.match(summary2024, /Podatek \(suma\): -190\.00 zł/);
    assert.match(await cardText(app, 'Wpisy podatkowe w 2024'), /\+1000\.00 zł · 19%/);
    const rates2024 = await app.execute(() =>
      [...document.querySelectorAll('.summary-rates-list .summary-rate-row')].map((row) => row.textContent),
    );
    assert.ok(rates2024.includes('19%-190.00 zł'));
    assert.equal(rates2024.length, 8, 'no extra rates in 2024');

    // At the oldest year "Poprzedni rok" changes nothing; "Następny rok" goes back to 2025.
    await clickButton(app, 'Poprzedni rok', '.summary-layout');
    assert.equal(await yearText(), 'Rok: 2024');
    await clickButton(app, 'Następny rok', '.summary-layout');
    await app.waitFor(async () => (await yearText()) === 'Rok: 2025', { timeoutMs: 5000, message: 'the step back to 2025' });
  });
});
