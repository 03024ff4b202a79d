// End-to-end tests of the backups in the real app: a restore point made by hand and restored,
// the JSON export into Downloads, clearing all data, importing the file back, and a malformed
// file that changes nothing.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { Keys, START_PAGE, ensureDisplay, useApp, useProfile } from './lib/harness.mjs';

await ensureDisplay();

const T = { timeout: 180_000 };
const ACCOUNT_PREFIX = '__kestavo_account__:';
const POINT_PREFIX = 'kstv.backup.store.';
const AMOUNT = 'input[aria-label="Kwota transakcji"]';
const DESCRIPTION = '.entry-form-card .edit-description-picker input';

async function ready(app) {
  await app.waitForAppReady();
  await app.waitForPage(() => document.getElementById('preloader') === null && !!document.querySelector('.history-card'), {
    timeoutMs: 15000,
    message: 'the budget view without the pre-loader',
  });
}

async function mark(app, pick, ...args) {
  const found = await app.execute(
    `const el = (${pick}).apply(null, arguments);
     document.querySelectorAll('[data-e2e-target]').forEach((e) => e.removeAttribute('data-e2e-target'));
     if (!el) return false;
     el.setAttribute('data-e2e-target', '1');
     return true;`,
    ...args,
  );
  if (!found) return null;
  return app.find('[data-e2e-target="1"]');
}

async function clickButton(app, label, scope = 'body') {
  const el = await app.waitFor(
    () =>
      mark(
        app,
        (text, css) => {
          const root = document.querySelector(css);
          if (!root) return null;
          return [...root.querySelectorAll('button')].find(
            (b) => b.textContent.trim() === text || b.getAttribute('aria-label') === text || b.getAttribute('title') === text,
          );
        },
        label,
        scope,
      ),
    { timeoutMs: 5000, message: `button "${label}" in ${scope}` },
  );
  await app.click(el);
}

async function openView(app, label) {
  const el = await mark(app, (text) => [...document.querySelectorAll('.sidebar-nav .nav-item')].find((b) => b.textContent.trim() === text), label);
  assert.ok(el, `navigation item ${label}`);
  await app.click(el);
}

async function typeInto(app, css, text) {
  const el = await app.waitForElement(css, { timeoutMs: 5000 });
  const length = await app.execute((sel) => document.querySelector(sel).value.length, css);
  if (length > 0) await app.sendKeys(el, Keys.END + Keys.BACKSPACE.repeat(length));
  if (text !== '') await app.sendKeys(el, text);
}

async function answerDialog(app, button = 'OK') {
  const text = await app.waitFor(
    () => app.execute(() => document.querySelector('.app-dialog #app-dialog-text')?.textContent ?? null),
    { timeoutMs: 10000, message: 'the application dialog' },
  );
  await clickButton(app, button, '.app-dialog');
  // the dialog closes, or the next message of the same operation takes its place
  await app.waitForPage((shown) => document.querySelector('.app-dialog #app-dialog-text')?.textContent !== shown, {
    args: [text],
    timeoutMs: 5000,
  });
  return text;
}

async function addExpense(app, amount, desc) {
  await typeInto(app, AMOUNT, amount);
  await typeInto(app, DESCRIPTION, desc);
  await clickButton(app, 'Dodaj wydatek', '.entry-form-card');
  await app.waitForPage((d) => document.querySelector('.history-card .history-list')?.textContent.includes(d), { args: [desc], timeoutMs: 5000 });
}

function storage(app) {
  return app.execute(() => {
    const out = {};
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      out[k] = localStorage.getItem(k);
    }
    return out;
  });
}

const dataOnly = (all) =>
  Object.fromEntries(Object.entries(all).filter(([k]) => k.startsWith(ACCOUNT_PREFIX) || k === 'kstv.accounts' || k === 'kstv.activeAccount'));
const pointKeys = (all) => Object.keys(all).filter((k) => k.startsWith(POINT_PREFIX)).sort();

async function notice(app) {
  return app.waitFor(() => app.execute(() => document.querySelector('[role="status"]')?.textContent ?? null), {
    timeoutMs: 10000,
    message: 'the backup page notice',
  });
}

// Two budgets with goals and recurring items, written before the app starts on them.
async function seedTwoBudgets(app) {
  await app.execute((prefix) => {
    localStorage.setItem(
      'kstv.accounts',
      JSON.stringify([
        { id: 'default', name: 'Moje konto', createdAt: '2025-01-01T00:00:00.000Z' },
        { id: 'firma-1', name: 'Firma', createdAt: '2025-02-01T00:00:00.000Z' },
      ]),
    );
    localStorage.setItem('kstv.activeAccount', 'default');
    localStorage.setItem('kstv.backup.prefs', JSON.stringify({ startup: false, onchange: false }));
    const today = new Date().toISOString().slice(0, 10);
    const goal = (id, name) => ({ id, name, targetAmount: 5000, currentAmount: 100, deadline: '2030-01-01', createdAt: today, color: '#22c55e' });
    const item = (id, name) => ({ id, name, desc: name, amount: 120, type: 'expense', nextDueDate: '2099-01-10', dayOfMonth: 10, createdAt: today });
    localStorage.setItem(`${prefix}default:kstv.txs`, JSON.stringify([{ id: 1, amount: 100, desc: 'Cel: Wakacje', date: today, type: 'expense', linkedGoalId: 11 }]));
    localStorage.setItem(`${prefix}default:kstv.goals`, JSON.stringify([goal(11, 'Wakacje')]));
    localStorage.setItem(`${prefix}default:kstv.recurring_expenses`, JSON.stringify([item(21, 'Internet')]));
    localStorage.setItem(`${prefix}firma-1:kstv.txs`, JSON.stringify([{ id: 2, amount: 50, desc: 'Księgowa', date: today, type: 'expense' }]));
    localStorage.setItem(`${prefix}firma-1:kstv.goals`, JSON.stringify([goal(12, 'Nowy laptop')]));
    localStorage.setItem(`${prefix}firma-1:kstv.recurring_expenses`, JSON.stringify([item(22, 'Biuro')]));
  }, ACCOUNT_PREFIX);
  await app.navigate(START_PAGE);
  await ready(app);
}

// Picks a file in the section's file input, as the file picker does.
async function pickFile(app, name, text) {
  await app.execute(
    (fileName, content) => {
      const input = document.querySelector('#settings-data input[type="file"]');
      const transfer = new DataTransfer();
      transfer.items.add(new File([content], fileName, { type: 'application/json' }));
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    },
    name,
    text,
  );
}

describe('restore points', () => {
  test('a restore point made by hand brings back the data after a change', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await ready(app);
    await addExpense(app, '10', 'Przed kopią');

    await openView(app, 'Kopie zapasowe');
    await app.waitForElement('.backup-table', { timeoutMs: 5000 });
    await clickButton(app, 'Utwórz kopię teraz');
    assert.match(await notice(app), /Utworzono kopię\./);
    const rows = await app.waitForPage(() => {
      const names = [...document.querySelectorAll('.backup-table tbody .backup-name')].map((c) => c.textContent);
      return names.some((n) => n.endsWith('-manual.json')) ? names : null;
    });
    assert.ok(rows.length >= 1);

    await openView(app, 'Pulpit');
    await addExpense(app, '20', 'Po kopii');

    await openView(app, 'Kopie zapasowe');
    const restore = await app.waitFor(
      () =>
        mark(app, () =>
          [...document.querySelectorAll('.backup-table tbody tr')]
            .find((r) => r.querySelector('.backup-name')?.textContent.endsWith('-manual.json'))
            ?.querySelector('.backup-row-actions .btn-ghost'),
        ),
      { timeoutMs: 5000, message: 'the manual row' },
    );
    await app.click(restore);
    await clickButton(app, 'Przywróć', '[role="dialog"]');
    assert.equal(await answerDialog(app), 'Dane wszystkich kont przywrócone z kopii.');
    await ready(app);
    const history = await app.execute(() => document.querySelector('.history-card .history-list').textContent);
    assert.match(history, /Przed kopią/);
    assert.doesNotMatch(history, /Po kopii/);
    await app.quit();
  });
});

describe('export, clearing and import', () => {
  test('the export lands in Downloads; after clearing, importing it brings back every budget', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await ready(app); // the first page has written its empty lists before the seed
    await seedTwoBudgets(app);
    const before = dataOnly(await storage(app));

    await openView(app, 'Ustawienia');
    await clickButton(app, 'Eksportuj do JSON', '#settings-data');
    assert.equal(await answerDialog(app), 'Plik JSON zapisano w folderze Pobrane.');
    const utcDate = new Date().toISOString().slice(0, 10).replace(/-/g, '');
    const file = path.join(profile.downloads, `kestavo-backup-${utcDate}.json`);
    await app.waitFor(() => fs.existsSync(file) && fs.statSync(file).size > 0, { timeoutMs: 10000, message: file });
    const text = fs.readFileSync(file, 'utf8');
    assert.equal(JSON.parse(text).accountBundle.accounts.length, 2);

    await clickButton(app, 'Wyczyść wszystkie dane', '#settings-data');
    assert.match(await answerDialog(app), /^Na pewno chcesz usunąć wszystkie zapisane dane/);
    assert.equal(await answerDialog(app), 'Dane wyczyszczone.');
    const cleared = await storage(app);
    // only the active budget's emptied lists, written back by the application
    const left = Object.keys(cleared).filter((k) => k.startsWith(ACCOUNT_PREFIX));
    for (const key of left) assert.match(key, /^__kestavo_account__:default:(kstv\.txs|kstv\.tax\.txs|kstv\.tags|kstv\.tag_custom_colors|kstv\.navHoverLabels)$/);
    assert.equal(cleared[`${ACCOUNT_PREFIX}default:kstv.txs`], '[]');
    assert.equal(JSON.parse(cleared[`${ACCOUNT_PREFIX}default:kstv.tags`]).length, 18);
    assert.equal(cleared['kstv.accounts'], before['kstv.accounts']);

    await pickFile(app, `kestavo-backup-${utcDate}.json`, text);
    assert.equal(await answerDialog(app), 'Ten plik zawiera wszystkie konta i zastąpi ich obecne dane. Kontynuować?');
    assert.equal(await answerDialog(app), 'Dane wszystkich kont zaimportowane.');
    await ready(app);
    const after = dataOnly(await storage(app));
    for (const [budget, goal, item] of [
      ['default', 'Wakacje', 'Internet'],
      ['firma-1', 'Nowy laptop', 'Biuro'],
    ]) {
      assert.equal(JSON.parse(after[`${ACCOUNT_PREFIX}${budget}:kstv.goals`])[0].name, goal);
      assert.equal(JSON.parse(after[`${ACCOUNT_PREFIX}${budget}:kstv.recurring_expenses`])[0].name, item);
      assert.deepEqual(
        JSON.parse(after[`${ACCOUNT_PREFIX}${budget}:kstv.txs`]).map((e) => e.id),
        JSON.parse(before[`${ACCOUNT_PREFIX}${budget}:kstv.txs`]).map((e) => e.id),
      );
    }
    assert.equal(after['kstv.accounts'], before['kstv.accounts']);
    await app.quit();
  });

  test('a malformed file shows the message; no budget changes and only the pre-import point is new', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await ready(app); // the first page has written its empty lists before the seed
    await seedTwoBudgets(app);
    await openView(app, 'Ustawienia');
    await app.waitForElement('#settings-data', { timeoutMs: 15000 });
    const before = await storage(app);

    await pickFile(app, 'zepsuty.json', '{"accountBundle": {"accounts": [');
    assert.match(await answerDialog(app), /^Import nie powiódł się: /);
    const after = await storage(app);
    assert.deepEqual(dataOnly(after), dataOnly(before));
    const added = pointKeys(after).filter((k) => !pointKeys(before).includes(k));
    assert.equal(added.length, 1);
    assert.match(added[0], /\.preimport\.account-default$/);

    await pickFile(app, 'obce.json', JSON.stringify({ accountBundle: { accounts: [{ account: { id: 'a b', name: 'X', createdAt: 'c' } }] } }));
    assert.equal(await answerDialog(app), 'Ten plik zawiera wszystkie konta i zastąpi ich obecne dane. Kontynuować?');
    assert.equal(await answerDialog(app), 'Import nie powiódł się: Nieprawidłowy pakiet kont w pliku JSON.');
    assert.deepEqual(dataOnly(await storage(app)), dataOnly(before));
    await app.quit();
  });
});

// Storage nearly full: a thousand entries with long Polish descriptions (about 2.2 MB of the
// 5 MiB quota) and three automatic restore points made when they still fitted. A new restore point
// holds the entries twice and can never fit, even with the older points gone.
const IMPORT_WITHOUT_POINT =
  'Nie udało się utworzyć kopii zapasowej przed importem (za mało miejsca). Aby zachować dane, anuluj i wyeksportuj je do pliku JSON. Zaimportować mimo to i zastąpić obecne dane? Tego nie da się cofnąć.';
const OLD_POINTS = ['20250101000000.daily', '20250102000000.startup', '20250103000000.onchange'].map((p) => `${POINT_PREFIX}${p}.account-default`);

async function seedNearlyFull(app) {
  await app.execute(
    (prefix, points) => {
      localStorage.setItem('kstv.backup.prefs', JSON.stringify({ startup: false, onchange: false }));
      // only the seeded points: not the one the first start made
      const made = [];
      for (let i = 0; i < localStorage.length; i++) if (localStorage.key(i).startsWith('kstv.backup.store.')) made.push(localStorage.key(i));
      for (const key of made) localStorage.removeItem(key);
      const desc = 'Zakupy spożywcze, żółte serwetki i ząbkowane łyżeczki. '.repeat(18);
      const txs = Array.from({ length: 1000 }, (_, i) => ({ id: i + 1, amount: 12.34, desc: `${i + 1}: ${desc}`, date: '2020-01-15', type: 'expense' }));
      localStorage.setItem(`${prefix}default:kstv.txs`, JSON.stringify(txs));
      for (const key of points) localStorage.setItem(key, JSON.stringify({ txs: [], taxTxs: [], pad: 'x'.repeat(100_000) }));
    },
    ACCOUNT_PREFIX,
    OLD_POINTS,
  );
  await app.navigate(START_PAGE);
  await ready(app);
}

// What the data and the restore points hold, in a few figures (the texts are megabytes long).
function fingerprint(app) {
  return app.execute((pointPrefix) => {
    const out = {};
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (k === 'kstv.backup.lastStamp') continue;
      const v = localStorage.getItem(k);
      let sum = 0;
      for (let j = 0; j < v.length; j += 97) sum = (sum * 31 + v.charCodeAt(j)) % 1_000_003;
      out[k] = `${v.length}:${sum}`;
    }
    out.points = Object.keys(out).filter((k) => k.startsWith(pointPrefix)).sort();
    return out;
  }, POINT_PREFIX);
}

describe('storage nearly full', () => {
  test('a restore point or an import that cannot fit leaves the older restore points and the data as they were', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await ready(app);
    await seedNearlyFull(app);
    const before = await fingerprint(app);
    assert.deepEqual(before.points, [...OLD_POINTS].sort());

    await openView(app, 'Kopie zapasowe');
    await app.waitForElement('.backup-table', { timeoutMs: 5000 });
    await clickButton(app, 'Utwórz kopię teraz');
    assert.match(await notice(app), /Nie udało się utworzyć kopii\./);
    assert.deepEqual(await fingerprint(app), before);
    const rows = await app.execute(() => document.querySelectorAll('.backup-table tbody .backup-name').length);
    assert.equal(rows, 3);

    // a file of about 6 MB with all budgets: its pre-import point does not fit either
    await openView(app, 'Ustawienia');
    await app.waitForElement('#settings-data', { timeoutMs: 15000 });
    await app.execute(() => {
      const bundle = {
        accounts: [{ account: { id: 'default', name: 'Moje konto', createdAt: '2025-01-01T00:00:00.000Z' }, data: { 'kstv.txs': 'x'.repeat(6_000_000) } }],
        activeAccountId: 'default',
      };
      const input = document.querySelector('#settings-data input[type="file"]');
      const transfer = new DataTransfer();
      transfer.items.add(new File([JSON.stringify({ accountBundle: bundle })], 'duzy.json', { type: 'application/json' }));
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    });
    assert.equal(await answerDialog(app), 'Ten plik zawiera wszystkie konta i zastąpi ich obecne dane. Kontynuować?');
    assert.equal(await answerDialog(app), IMPORT_WITHOUT_POINT);
    // removing restore points would not help: the file alone needs more than the storage holds
    assert.equal(await answerDialog(app), 'Import nie powiódł się: plik jest za duży dla pamięci aplikacji.');
    assert.deepEqual(await fingerprint(app), before);
    await app.quit();
  });

  test('an import without its pre-import copy asks first; Anuluj keeps everything, OK imports', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await ready(app);
    await seedNearlyFull(app);
    const before = await fingerprint(app);
    await openView(app, 'Ustawienia');
    await app.waitForElement('#settings-data', { timeoutMs: 15000 });

    const single = JSON.stringify({ txs: [{ id: 77, amount: 9.5, desc: 'Z pliku', date: '2026-01-05', type: 'expense' }], taxTxs: [] });
    await pickFile(app, 'jedno-konto.json', single);
    assert.equal(await answerDialog(app, 'Anuluj'), IMPORT_WITHOUT_POINT);
    assert.deepEqual(await fingerprint(app), before);

    const bundle = JSON.stringify({
      accountBundle: {
        accounts: [{ account: { id: 'default', name: 'Moje konto', createdAt: '2025-01-01T00:00:00.000Z' }, data: { 'kstv.txs': '[]' } }],
        activeAccountId: 'default',
      },
    });
    await pickFile(app, 'wszystkie.json', bundle);
    assert.equal(await answerDialog(app), 'Ten plik zawiera wszystkie konta i zastąpi ich obecne dane. Kontynuować?');
    assert.equal(await answerDialog(app, 'Anuluj'), IMPORT_WITHOUT_POINT);
    assert.deepEqual(await fingerprint(app), before);

    await pickFile(app, 'jedno-konto.json', single);
    assert.equal(await answerDialog(app), IMPORT_WITHOUT_POINT);
    assert.equal(await answerDialog(app), 'Dane zaimportowane.');
    const stored = JSON.parse(await app.execute((key) => localStorage.getItem(key), `${ACCOUNT_PREFIX}default:kstv.txs`));
    assert.deepEqual(stored.map((e) => e.id), [77]);
    assert.deepEqual((await fingerprint(app)).points, before.points);
    await app.quit();
  });

  test('clearing without the pre-clear copy asks once more; Anuluj keeps everything, OK clears', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await ready(app);
    await seedNearlyFull(app);
    const before = await fingerprint(app);

    await openView(app, 'Ustawienia');
    const again =
      'Nie udało się utworzyć kopii zapasowej przed wyczyszczeniem (za mało miejsca). Aby zachować dane, anuluj i wyeksportuj je do pliku JSON. Wyczyścić mimo to wszystkie dane? Tego nie da się cofnąć.';
    await clickButton(app, 'Wyczyść wszystkie dane', '#settings-data');
    assert.match(await answerDialog(app), /^Na pewno chcesz usunąć wszystkie zapisane dane/);
    assert.equal(await answerDialog(app, 'Anuluj'), again);
    assert.deepEqual(await fingerprint(app), before);

    await clickButton(app, 'Wyczyść wszystkie dane', '#settings-data');
    assert.match(await answerDialog(app), /^Na pewno chcesz usunąć wszystkie zapisane dane/);
    assert.equal(await answerDialog(app), again);
    assert.equal(await answerDialog(app), 'Dane wyczyszczone.');
    const after = await fingerprint(app);
    assert.equal(await app.execute((key) => localStorage.getItem(key), `${ACCOUNT_PREFIX}default:kstv.txs`), '[]');
    assert.deepEqual(after.points, before.points);
    await app.quit();
  });
});

describe('deeply nested data', () => {
  // 10,000 arrays inside each other: a 20 KB description that the program never writes itself.
  const DEEP = '['.repeat(10_000) + ']'.repeat(10_000);
  const deepEntries = (today) => `[{"id":1,"amount":5,"desc":${DEEP},"date":"${today}","type":"expense"}]`;
  const bundleFile = (today) =>
    JSON.stringify({
      accountBundle: {
        accounts: [{ account: { id: 'default', name: 'Moje konto', createdAt: '2025-01-01T00:00:00.000Z' }, data: { 'kstv.txs': deepEntries(today) } }],
        activeAccountId: 'default',
      },
    });
  const overlayText = (app) => app.execute(() => document.querySelector('.error-overlay')?.innerText ?? null);

  test('a file nested too deep is refused unchanged; such data already stored still starts the app', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await ready(app);
    await seedTwoBudgets(app);
    const today = new Date().toISOString().slice(0, 10);
    const file = bundleFile(today);
    assert.ok(file.length > 20_000 && file.length < 21_000);

    await openView(app, 'Ustawienia');
    await app.waitForElement('#settings-data', { timeoutMs: 15000 });
    const before = dataOnly(await storage(app));
    await pickFile(app, 'gleboki.json', file);
    assert.equal(await answerDialog(app), 'Import nie powiódł się: plik jest zbyt głęboko zagnieżdżony.');
    assert.deepEqual(dataOnly(await storage(app)), before);

    // The same data stored by an earlier version: the app starts, the entry reads with no
    // description, and what is written back and copied holds no trace of the nesting.
    await app.execute((key, text) => localStorage.setItem(key, text), `${ACCOUNT_PREFIX}default:kstv.txs`, deepEntries(today));
    await app.navigate(START_PAGE);
    await ready(app);
    assert.equal(await overlayText(app), null);
    await app.waitForPage(() => document.querySelector('.history-card .history-list')?.textContent.includes('Wydatek'), { timeoutMs: 5000 });
    const stored = await app.execute((key) => localStorage.getItem(key), `${ACCOUNT_PREFIX}default:kstv.txs`);
    assert.equal(JSON.parse(stored)[0].desc, '');

    await openView(app, 'Kopie zapasowe');
    await app.waitForElement('.backup-table', { timeoutMs: 5000 });
    await clickButton(app, 'Utwórz kopię teraz');
    assert.match(await notice(app), /Utworzono kopię\./);
    const points = pointKeys(await storage(app));
    const manual = points.find((k) => k.includes('.manual.'));
    const point = await app.execute((key) => localStorage.getItem(key), manual);
    assert.ok(point.length < 20_000, 'the point carries no nesting');

    // A restore point whose bundle holds the nesting is refused, nothing changed.
    const deepPoint = manual.replace(/^(kstv\.backup\.store\.)\d{14}/, '$119990101000000');
    await app.execute(
      (key, text) => localStorage.setItem(key, text),
      deepPoint,
      JSON.stringify({ accountId: 'default', accountName: 'Moje konto', accountBundle: JSON.parse(file).accountBundle, txs: [], taxTxs: [] }),
    );
    await openView(app, 'Pulpit');
    await openView(app, 'Kopie zapasowe');
    const beforeRestore = dataOnly(await storage(app));
    const restore = await app.waitFor(
      () =>
        mark(app, () =>
          [...document.querySelectorAll('.backup-table tbody tr')]
            .find((r) => r.querySelector('.backup-name')?.textContent.startsWith('kstv-auto-19990101000000'))
            ?.querySelector('.backup-row-actions .btn-ghost'),
        ),
      { timeoutMs: 5000, message: 'the old row' },
    );
    await app.click(restore);
    // The notice closes after 2 s, which a busy machine may let pass before the first look.
    await app.execute(() => {
      window.__notices = [];
      new MutationObserver(() => {
        const text = document.querySelector('[role="status"]')?.textContent;
        if (text) window.__notices.push(text);
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    await clickButton(app, 'Przywróć', '[role="dialog"]');
    const notices = await app.waitFor(() => app.execute(() => (window.__notices.length > 0 ? window.__notices : null)), {
      timeoutMs: 10000,
      message: 'the restore notice',
    });
    assert.match(notices[0], /Nie udało się przywrócić\./);
    assert.deepEqual(dataOnly(await storage(app)), beforeRestore);
    assert.equal(await overlayText(app), null);
    await app.quit();
  });
});

describe('a budget id from older data', () => {
  test('a budget whose id holds a space gets a fresh id at start, and its restore point restores', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await ready(app);
    const today = new Date().toISOString().slice(0, 10);
    await app.execute(
      (prefix, day) => {
        localStorage.setItem(
          'kstv.accounts',
          JSON.stringify([
            { id: 'default', name: 'Moje konto', createdAt: '2025-01-01T00:00:00.000Z' },
            { id: 'stare konto', name: 'Stare', createdAt: '2025-02-01T00:00:00.000Z' },
          ]),
        );
        localStorage.setItem('kstv.activeAccount', 'stare konto');
        localStorage.setItem(`${prefix}stare konto:kstv.txs`, JSON.stringify([{ id: 1, amount: 7, desc: 'Ze starego konta', date: day, type: 'expense' }]));
      },
      ACCOUNT_PREFIX,
      today,
    );
    await app.navigate(START_PAGE);
    await ready(app);
    await app.waitForPage(() => document.querySelector('.history-card .history-list')?.textContent.includes('Ze starego konta'), { timeoutMs: 5000 });
    const active = await app.execute(() => localStorage.getItem('kstv.activeAccount'));
    assert.match(active, /^[A-Za-z0-9_-]+$/);
    assert.equal((await storage(app))[`${ACCOUNT_PREFIX}stare konto:kstv.txs`], undefined);

    await openView(app, 'Kopie zapasowe');
    await app.waitForElement('.backup-table', { timeoutMs: 5000 });
    await clickButton(app, 'Utwórz kopię teraz');
    assert.match(await notice(app), /Utworzono kopię\./);
    await openView(app, 'Pulpit');
    await addExpense(app, '3', 'Po kopii');
    await openView(app, 'Kopie zapasowe');
    const restore = await app.waitFor(
      () =>
        mark(app, () =>
          [...document.querySelectorAll('.backup-table tbody tr')]
            .find((r) => r.querySelector('.backup-name')?.textContent.endsWith('-manual.json'))
            ?.querySelector('.backup-row-actions .btn-ghost'),
        ),
      { timeoutMs: 5000, message: 'the manual row' },
    );
    await app.click(restore);
    await clickButton(app, 'Przywróć', '[role="dialog"]');
    assert.equal(await answerDialog(app), 'Dane wszystkich kont przywrócone z kopii.');
    await ready(app);
    const history = await app.execute(() => document.querySelector('.history-card .history-list').textContent);
    assert.match(history, /Ze starego konta/);
    assert.doesNotMatch(history, /Po kopii/);
    await app.quit();
  });
});

describe('backup table layout', () => {
  test('a row keeps its date and its size on one line each', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await ready(app);
    // A restore point of about 22 KB, stored as the engine stores one.
    await app.execute((prefix) => {
      const data = JSON.stringify({ txs: [], taxTxs: [], notes: 'x'.repeat(22 * 1024) }, null, 2);
      localStorage.setItem(`${prefix}20261217120905.manual.account-default`, data);
    }, POINT_PREFIX);
    await openView(app, 'Kopie zapasowe');
    await app.waitForPage(() => !!document.querySelector('.backup-table tbody .backup-name'), { timeoutMs: 10000 });
    const cells = await app.execute(() => {
      const row = [...document.querySelectorAll('.backup-table tbody tr')].find((tr) =>
        tr.querySelector('.backup-name')?.title.includes('20261217120905'));
      const heads = [...document.querySelectorAll('.backup-table th')].map((th) => th.textContent.trim());
      const lines = (cell) => {
        const range = document.createRange();
        range.selectNodeContents(cell);
        return new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top))).size;
      };
      const cell = (name) => row.children[heads.indexOf(name)];
      return {
        date: [cell('Data').textContent, lines(cell('Data'))],
        size: [cell('Rozmiar').textContent, lines(cell('Rozmiar'))],
      };
    });
    assert.match(cells.date[0], /^17\.12\.2026, \d\d:09:05$/);
    assert.match(cells.size[0], /^2\d\.\d KB$/);
    assert.deepEqual([cells.date[1], cells.size[1]], [1, 1], JSON.stringify(cells));
  });
});
