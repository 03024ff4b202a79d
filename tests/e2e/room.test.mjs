// End-to-end tests of the room Polish data takes: 25,000 entries with Polish descriptions take
// entries added through the form and keep them across restarts; a restore point of Polish data
// restores every Polish text unchanged.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { ensureDisplay, useProfile } from './lib/harness.mjs';
import { ACCOUNT_PREFIX, clickButton, openView, startedApp, typeInto } from './lib/app.mjs';

await ensureDisplay();

const T = { timeout: 300_000 };
const BUDGET_VIEW = '.history-card';
const AMOUNT = 'input[aria-label="Kwota transakcji"]';
const DESCRIPTION = '.entry-form-card .edit-description-picker input';
const WORDS = ['Zakupy spożywcze', 'Prąd i gaz', 'Obiad w barze', 'Czynsz', 'Bilety', 'Paliwo', 'Kino', 'Apteka'];

// In the page: `count` typical entries with Polish descriptions, stored as they are (Polish letters
// as letters) while that fits, else compactly (as \u escapes, held in Latin-1); no automatic
// restore points. Returns which form was stored.
function seedPolish(prefix, count, words) {
  const entries = [];
  for (let i = 0; i < count; i++) {
    const d = new Date(2023, i % 36, 1 + (i % 28));
    const date = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    entries.push({ id: 1_600_000_000_000 + i, amount: 5 + (i % 300) + 0.25, desc: `${words[i % words.length]} ${i}`, date, addedDate: date, type: 'expense', tags: ['Jedzenie'] });
  }
  localStorage.setItem('kstv.backup.prefs', JSON.stringify({ startup: false, onchange: false, preimport: false, preclear: false }));
  localStorage.setItem('kstv.backup.lastStamp', String(Date.now()));
  const json = JSON.stringify(entries);
  try {
    localStorage.setItem(`${prefix}default:kstv.txs`, json);
    return 'plain';
  } catch {
    const escaped = json.replace(/[\u0080-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
    localStorage.setItem(`${prefix}default:kstv.txs`, new TextDecoder('latin1').decode(Uint8Array.from(escaped, (c) => c.charCodeAt(0))));
    return 'compact';
  }
}

function storedEntries(app) {
  return app.execute((prefix) => {
    const text = localStorage.getItem(`${prefix}default:kstv.txs`) || '[]';
    const list = JSON.parse(text);
    return { count: list.length, descs: list.slice(0, 3).map((e) => e.desc), polish: list.filter((e) => /[żŻą]/.test(e.desc)).length, refused: !!document.querySelector('.app-dialog') };
  }, ACCOUNT_PREFIX);
}

// Answers the app's message; the next message of the same operation may take its place.
async function answerDialog(app, button = 'OK') {
  const text = await app.waitFor(
    () => app.execute(() => document.querySelector('.app-dialog #app-dialog-text')?.textContent ?? null),
    { timeoutMs: 20000, message: 'the application dialog' },
  );
  await clickButton(app, button, '.app-dialog');
  await app.waitForPage((shown) => document.querySelector('.app-dialog #app-dialog-text')?.textContent !== shown, { args: [text], timeoutMs: 20000 });
  return text;
}

async function addExpense(app, amount, desc) {
  await typeInto(app, AMOUNT, amount);
  await typeInto(app, DESCRIPTION, desc);
  await clickButton(app, 'Dodaj wydatek', '.entry-form-card');
  await app.waitForPage((d) => document.querySelector('.history-card .history-list')?.textContent.includes(d), { args: [desc], timeoutMs: 10000 });
  // the list is written once the frame that shows it has been drawn
  await new Promise((r) => setTimeout(r, 1000));
}

// In a fresh profile with no restore points and no pre-import point: imports the all-budgets file
// through the settings page and gives back the message that ends the import.
async function importAllBudgets(t, content) {
  const profile = useProfile(t);
  const app = await startedApp(t, { profile, until: BUDGET_VIEW });
  await app.execute(() => localStorage.setItem('kstv.backup.prefs', JSON.stringify({ startup: false, onchange: false, preimport: false })));
  await openView(app, 'Ustawienia', '#settings-data');
  await app.execute((text) => {
    const input = document.querySelector('#settings-data input[type="file"]');
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'kopia.json', { type: 'application/json' }));
    input.files = transfer.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, content);
  assert.equal(await answerDialog(app), 'Ten plik zawiera wszystkie konta i zastąpi ich obecne dane. Kontynuować?');
  return { app, profile, message: await answerDialog(app) };
}

describe('room for Polish data', () => {
  test('25,000 entries with Polish descriptions take an added entry, kept after a restart and a second add', T, async (t) => {
    const profile = useProfile(t);
    let app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const form = await app.execute(seedPolish, ACCOUNT_PREFIX, 25_000, WORDS);
    assert.equal(form, 'compact'); // as they are, the letters would not fit
    await app.quit();

    app = await startedApp(t, { profile, until: BUDGET_VIEW, timeoutMs: 60_000 });
    await addExpense(app, '12,5', 'Żurek w stołówce');
    let stored = await storedEntries(app);
    assert.equal(stored.refused, false);
    assert.equal(stored.count, 25_001);
    assert.equal(stored.descs[0], 'Żurek w stołówce');
    await app.quit();

    app = await startedApp(t, { profile, until: BUDGET_VIEW, timeoutMs: 60_000 });
    stored = await storedEntries(app);
    assert.equal(stored.count, 25_001);
    assert.deepEqual(stored.descs, ['Żurek w stołówce', 'Zakupy spożywcze 0', 'Prąd i gaz 1']);
    assert.equal(stored.polish, 1 + 2 * (25_000 / 8));
    await addExpense(app, '3', 'Pączek z różą');
    stored = await storedEntries(app);
    assert.equal(stored.refused, false);
    assert.equal(stored.count, 25_002);
    assert.deepEqual(stored.descs.slice(0, 2), ['Pączek z różą', 'Żurek w stołówce']);
    await app.quit();
  });

  test('a restore point of Polish data restores every Polish text unchanged', T, async (t) => {
    const profile = useProfile(t);
    let app = await startedApp(t, { profile, until: BUDGET_VIEW });
    assert.equal(await app.execute(seedPolish, ACCOUNT_PREFIX, 2_000, WORDS), 'plain');
    await app.quit();
    app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await addExpense(app, '7', 'Łódź – bilet');
    const before = await app.execute((prefix) => JSON.parse(localStorage.getItem(`${prefix}default:kstv.txs`)), ACCOUNT_PREFIX);

    await openView(app, 'Kopie zapasowe', '.backup-table');
    await clickButton(app, 'Utwórz kopię teraz');
    const notice = await app.waitFor(() => app.execute(() => document.querySelector('[role="status"]')?.textContent ?? null), { timeoutMs: 10000, message: 'the notice' });
    assert.match(notice, /Utworzono kopię\./);
    const pointText = await app.execute(() => localStorage.getItem(Object.keys(localStorage).find((k) => /^kstv\.backup\.store\.\d{14}\.manual\./.test(k))));
    assert.ok(![...pointText].some((c) => c.charCodeAt(0) > 0xff), 'the point holds its Polish letters as escapes');

    await openView(app, 'Pulpit', BUDGET_VIEW);
    await addExpense(app, '9', 'Po kopii – źle');
    await openView(app, 'Kopie zapasowe', '.backup-table');
    await clickButton(app, 'Przywróć', '.backup-row-actions');
    await clickButton(app, 'Przywróć', '[role="dialog"]');
    assert.equal(await answerDialog(app), 'Dane wszystkich kont przywrócone z kopii.');
    await app.waitForPage((css) => !!document.querySelector(css), { args: [BUDGET_VIEW], timeoutMs: 20000 });
    const after = await app.execute((prefix) => JSON.parse(localStorage.getItem(`${prefix}default:kstv.txs`)), ACCOUNT_PREFIX);
    assert.deepEqual(after, before);
    assert.equal(after[0].desc, 'Łódź – bilet');
    await app.quit();
  });

  test('an automatic restore point without room leaves a line on the backup page until a point is made', T, async (t) => {
    const line = 'Ostatnia kopia automatyczna nie zmieściła się w pamięci aplikacji. Wyeksportuj dane do pliku JSON.';
    const profile = useProfile(t);
    let app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await app.execute(seedPolish, ACCOUNT_PREFIX, 25_000, WORDS);
    // the start-up point is due and switched on: it cannot fit beside this much data
    await app.execute(() => {
      localStorage.setItem('kstv.backup.prefs', JSON.stringify({ startup: true, onchange: false, preimport: false, preclear: true }));
      localStorage.removeItem('kstv.backup.lastStamp');
    });
    await app.quit();
    app = await startedApp(t, { profile, until: BUDGET_VIEW, timeoutMs: 60_000 });

    await openView(app, 'Kopie zapasowe', '.backup-table');
    const row = () => app.execute(() => [...document.querySelectorAll('.settings-row')].find((r) => r.textContent.includes('Automatyczne kopie'))?.textContent ?? '');
    await app.waitFor(async () => (await row()).includes(line) || null, { timeoutMs: 20000, message: 'the line under the automatic row' });
    assert.match(await row(), /Kopie automatyczne są włączone\./);
    assert.equal(await app.execute(() => !!document.querySelector('[role="dialog"], .app-dialog')), false);

    // clearing all data (its own pre-clear point finds no room either), then a manual point
    await openView(app, 'Ustawienia', '#settings-data');
    await clickButton(app, 'Wyczyść wszystkie dane', '#settings-data');
    assert.match(await answerDialog(app), /Na pewno chcesz usunąć/);
    assert.match(await answerDialog(app), /Nie udało się utworzyć kopii zapasowej przed wyczyszczeniem/);
    assert.equal(await answerDialog(app), 'Dane wyczyszczone.');
    await openView(app, 'Kopie zapasowe', '.backup-table');
    assert.ok((await row()).includes(line));
    await clickButton(app, 'Utwórz kopię teraz');
    const notice = await app.waitFor(() => app.execute(() => document.querySelector('[role="status"]')?.textContent ?? null), { timeoutMs: 10000, message: 'the notice' });
    assert.match(notice, /Utworzono kopię\./);
    await app.waitFor(async () => !(await row()).includes(line) || null, { timeoutMs: 5000, message: 'the line gone' });
    await app.quit();
  });

  test('a Polish file just under the empty storage\'s room is imported, one just over is told it is too large', T, async (t) => {
    const QUOTA = 5 * 1024 * 1024;
    const KEY = `${ACCOUNT_PREFIX}default:kstv.txs`;
    // bytes as the writer stores a JSON text of ASCII and Polish letters: each Polish letter as a
    // six-character escape, the whole at one byte a character
    const compactBytes = (json) => json.length + 5 * [...json].filter((c) => c.charCodeAt(0) > 0xff).length;
    const fileOf = (bytes) => {
      const entries = [];
      let used = KEY.length + 2;
      for (let i = 0; ; i++) {
        const date = new Date(Date.UTC(2023, 0, 1 + Math.floor(i / 10))).toISOString().slice(0, 10);
        const entry = { id: 1_600_000_000_000 + i, amount: 5 + (i % 300) + 0.25, desc: `${WORDS[i % WORDS.length]} ${i} – zapłacono`, date, addedDate: date, type: 'expense', tags: ['Jedzenie'] };
        const cost = compactBytes(JSON.stringify(entry)) + (i > 0 ? 1 : 0);
        if (used + cost > bytes) break;
        entries.push(entry);
        used += cost;
      }
      const account = { id: 'default', name: 'Moje konto', createdAt: '2025-01-01T00:00:00.000Z' };
      const content = JSON.stringify(
        { descCustomPresets: [], categories: [], goals: [], goalCustomColors: [], tagCustomColors: [], recurringExpenses: [], tags: [], exportedAt: '2026-02-20T10:00:00.000Z', version: '1.6.7', accountBundle: { accounts: [{ account, data: { 'kstv.txs': JSON.stringify(entries), 'kstv.tax.txs': '[]' } }], activeAccountId: 'default' }, txs: entries, taxTxs: [] },
        null,
        2,
      );
      return { content, count: entries.length };
    };
    const under = fileOf(QUOTA - 150_000);
    let { app, profile, message } = await importAllBudgets(t, under.content);
    assert.equal(message, 'Dane wszystkich kont zaimportowane.');
    await app.quit();
    app = await startedApp(t, { profile, until: BUDGET_VIEW, timeoutMs: 60_000 });
    assert.equal((await storedEntries(app)).count, under.count);
    await app.quit();

    const over = fileOf(QUOTA + 150_000);
    ({ app, message } = await importAllBudgets(t, over.content));
    assert.equal(message, 'Import nie powiódł się: plik jest za duży dla pamięci aplikacji.');
    assert.equal((await storedEntries(app)).count, 0);
    await app.quit();
  });

  test('an export of all budgets at volume whose data fits the storage is imported whole', T, async (t) => {
    // 8 budgets, three years of ten entries a day in the main one, 30 goals, 40 recurring items
    const entriesOf = (count, firstId) =>
      Array.from({ length: count }, (_, i) => {
        const date = new Date(Date.UTC(2023, 0, 1 + Math.floor(i / 10))).toISOString().slice(0, 10);
        return { id: firstId + i, amount: 5 + (i % 300) + 0.25, desc: `${WORDS[i % WORDS.length]} ${i} – płatność kartą`, date, addedDate: date, type: 'expense', tags: ['Jedzenie'] };
      });
    const accounts = Array.from({ length: 8 }, (_, b) => ({ id: b === 0 ? 'default' : `budzet-${b}`, name: b === 0 ? 'Moje konto' : `Budżet ${b}`, createdAt: '2025-01-01T00:00:00.000Z' }));
    const goals = Array.from({ length: 30 }, (_, i) => ({ id: i + 1, name: `Cel oszczędnościowy ${i}`, targetAmount: 1000, currentAmount: 0, deadline: '2030-01-01', createdAt: '2025-01-01', color: '#22c55e' }));
    const recurring = Array.from({ length: 40 }, (_, i) => ({ id: i + 1, name: `Opłata ${i}`, desc: `Opłata miesięczna ${i}`, amount: 40, type: 'expense', dayOfMonth: 1, nextDueDate: '2099-01-01', createdAt: '2025-01-01' }));
    const main = entriesOf(10_522, 1_600_000_000_000);
    const data = accounts.map((account, b) =>
      b === 0
        ? { 'kstv.txs': JSON.stringify(main), 'kstv.tax.txs': '[]', 'kstv.goals': JSON.stringify(goals), 'kstv.recurring_expenses': JSON.stringify(recurring) }
        : { 'kstv.txs': JSON.stringify(entriesOf(730 + 30 * b, 1_700_000_000_000 + 10_000 * b)) },
    );
    const chars = data.flatMap((d) => Object.values(d)).reduce((n, text) => n + text.length, 0);
    assert.ok(2 * chars > 5 * 1024 * 1024, 'with its letters as they are, the data would not fit');
    const file = JSON.stringify(
      { descCustomPresets: [], categories: [], goals, goalCustomColors: [], tagCustomColors: [], recurringExpenses: recurring, tags: [], exportedAt: '2026-02-20T10:00:00.000Z', version: '1.6.7', accountBundle: { accounts: accounts.map((account, b) => ({ account, data: data[b] })), activeAccountId: 'default' }, txs: main, taxTxs: [] },
      null,
      2,
    );

    // no pre-import point and no restore point at all
    const imported = await importAllBudgets(t, file);
    assert.equal(imported.message, 'Dane wszystkich kont zaimportowane.');
    await imported.app.quit();

    const app = await startedApp(t, { profile: imported.profile, until: BUDGET_VIEW, timeoutMs: 60_000 });
    const stored = await storedEntries(app);
    assert.equal(stored.count, 10_522);
    assert.equal(stored.descs[0], 'Zakupy spożywcze 0 – płatność kartą');
    const budgets = await app.execute(() => JSON.parse(localStorage.getItem('kstv.accounts')).map((a) => a.name));
    assert.deepEqual(budgets, accounts.map((a) => a.name));
    await app.quit();
  });
});
