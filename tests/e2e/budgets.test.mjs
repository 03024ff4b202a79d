// End-to-end test of budgets and transfers in the real app: creating a budget, switching with
// the top bar's selector, moving money to it, editing and undoing the transfer, and deleting the
// budget with a transfer side left behind in the first budget.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { ACCOUNT_PREFIX, answerDialog, clickButton, markButton, typeInto } from './lib/app.mjs';
import { ensureDisplay, useApp, useProfile } from './lib/harness.mjs';

await ensureDisplay();

const T = { timeout: 180_000 };

async function dashboard(app, budgetName) {
  await app.waitForAppReady();
  await app.waitForPage(
    (name) =>
      document.getElementById('preloader') === null &&
      !!document.querySelector('.history-card') &&
      document.querySelector('h1')?.textContent === 'Przegląd finansów' &&
      (name === null || document.querySelector('[aria-label="Wybierz aktywne konto"]')?.textContent.includes(name)),
    { timeoutMs: 15000, message: `the dashboard of ${budgetName ?? 'the first budget'}`, args: [budgetName ?? null] },
  );
}

async function openView(app, label, title) {
  await clickButton(app, label, 'aside.sidebar');
  await app.waitForPage((t) => document.querySelector('h1')?.textContent === t, { timeoutMs: 5000, args: [title] });
}

async function chooseBudget(app, name) {
  await clickButton(app, 'Wybierz aktywne konto', '.workspace-topbar');
  await clickButton(app, name, '.workspace-topbar [role="listbox"]');
  await dashboard(app, name);
}

function historyRows(app) {
  return app.execute(() => [...document.querySelectorAll('.history-card .history-row')].map((row) => row.textContent));
}

async function waitForRows(app, predicate, message) {
  return app.waitFor(
    async () => {
      const rows = await historyRows(app);
      return predicate(rows) ? rows : null;
    },
    { timeoutMs: 5000, message },
  );
}

function rowButtons(app, text) {
  return app.execute(
    (needle) =>
      [...document.querySelectorAll('.history-card .history-item')]
        .filter((item) => item.querySelector('.history-row').textContent.includes(needle))
        .flatMap((item) => [...item.querySelectorAll('.history-row-actions button')].map((b) => b.getAttribute('title'))),
    text,
  );
}

function stored(app, accountId, key) {
  return app.execute(
    (prefix, id, plainKey) => JSON.parse(localStorage.getItem(`${prefix}${id}:${plainKey}`) || 'null'),
    ACCOUNT_PREFIX,
    accountId,
    key,
  );
}

async function transfer(app, amount) {
  await clickButton(app, 'Przelej między budżetami', '.entry-form-card');
  await app.waitForElement('[aria-labelledby="transfer-dialog-title"]', { timeoutMs: 5000 });
  await typeInto(app, 'input[aria-label="Kwota przelewu"]', amount);
  await clickButton(app, 'Przelej środki', '[aria-labelledby="transfer-dialog-title"]');
  await app.waitForPage(() => !document.querySelector('[aria-labelledby="transfer-dialog-title"]'), { timeoutMs: 5000 });
}

describe('budgets and transfers', () => {
  test('a budget is created, used, paid into, edited, undone and deleted', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    await dashboard(app, 'Moje konto');
    // One budget: no transfer button.
    assert.equal(await markButton(app, 'Przelej między budżetami', '.entry-form-card'), null);

    await openView(app, 'Budżety', 'Budżety');
    await typeInto(app, 'input[aria-label="Nazwa nowego konta"]', 'Wspólne');
    await clickButton(app, 'Dodaj konto');
    await app.waitForPage(() => [...document.querySelectorAll('.account-name')].some((n) => n.textContent === 'Wspólne'), {
      timeoutMs: 5000,
    });
    const accounts = await app.execute(() => JSON.parse(localStorage.getItem('kstv.accounts')));
    assert.deepEqual(accounts.map((a) => a.name), ['Moje konto', 'Wspólne']);
    const sharedId = accounts[1].id;
    assert.match(sharedId, /^[A-Za-z0-9_-]+$/);

    // Switch there and back with the top bar's selector; each switch opens the dashboard.
    await chooseBudget(app, 'Wspólne');
    assert.equal(await app.execute(() => localStorage.getItem('kstv.activeAccount')), sharedId);
    await chooseBudget(app, 'Moje konto');

    // 150,50 zł to "Wspólne": the expense here at once, the income there after switching.
    await transfer(app, '150,50');
    let rows = await waitForRows(app, (r) => r.length === 1, 'the transfer expense');
    assert.match(rows[0], /^-150\.50 zł\s*Przelew do: Wspólne.*\(Przelew między budżetami\)/);
    assert.deepEqual(await rowButtons(app, 'Przelew do: Wspólne'), ['Edytuj przelew', 'Cofnij przelew']);
    const [expense] = await stored(app, 'default', 'kstv.txs');
    const [income] = await stored(app, sharedId, 'kstv.txs');
    assert.equal(expense.linkedTransferId, income.linkedTransferId);
    assert.equal(income.id, expense.id + 1);

    await chooseBudget(app, 'Wspólne');
    rows = await waitForRows(app, (r) => r.length === 1, 'the transfer income');
    assert.match(rows[0], /^\+150\.50 zł\s*Przelew z: Moje konto.*\(Przelew między budżetami\)/);
    assert.deepEqual(await rowButtons(app, 'Przelew z: Moje konto'), []);
    await chooseBudget(app, 'Moje konto');

    // Edit to 99, then undo.
    await clickButton(app, 'Edytuj przelew Przelew do: Wspólne', '.history-card');
    await app.waitForElement('[aria-labelledby="transfer-dialog-title"]', { timeoutMs: 5000 });
    await typeInto(app, 'input[aria-label="Kwota przelewu"]', '99');
    await clickButton(app, 'Zapisz zmiany', '[aria-labelledby="transfer-dialog-title"]');
    rows = await waitForRows(app, (r) => r.length === 1 && r[0].startsWith('-99.00 zł'), 'the edited transfer');
    assert.equal((await stored(app, sharedId, 'kstv.txs'))[0].amount, 99);

    await clickButton(app, 'Cofnij przelew Przelew do: Wspólne', '.history-card');
    assert.equal(await answerDialog(app), 'Cofnąć ten przelew? Wpis zostanie usunięty z obu budżetów.');
    await waitForRows(app, (r) => r.length === 0, 'no rows after the undo');
    assert.deepEqual(await stored(app, sharedId, 'kstv.txs'), []);

    // A second transfer, then "Wspólne" goes from the budgets page.
    await transfer(app, '20');
    await waitForRows(app, (r) => r.length === 1, 'the second transfer');
    await openView(app, 'Budżety', 'Budżety');
    await clickButton(app, 'Usuń konto Wspólne');
    assert.equal(await answerDialog(app), 'Usunąć konto \u201eWspólne\u201d wraz ze wszystkimi jego danymi?');
    await app.waitForPage(() => document.querySelectorAll('.account-name').length === 1, { timeoutMs: 5000 });
    const left = await app.execute(
      (prefix, id) => Object.keys(localStorage).filter((k) => k.startsWith(`${prefix}${id}:`)),
      ACCOUNT_PREFIX,
      sharedId,
    );
    assert.deepEqual(left, []);

    // The expense left behind has lost its partner: it is deleted like any entry.
    await openView(app, 'Pulpit', 'Przegląd finansów');
    assert.equal(await markButton(app, 'Przelej między budżetami', '.entry-form-card'), null);
    assert.deepEqual(await rowButtons(app, 'Przelew do: Wspólne'), ['Usuń wpis']);
    await clickButton(app, 'Usuń wpis Przelew do: Wspólne', '.history-card');
    assert.equal(await answerDialog(app), 'Czy na pewno chcesz usunąć ten wpis z historii?');
    await waitForRows(app, (r) => r.length === 0, 'the orphan deleted');
    assert.deepEqual(await stored(app, 'default', 'kstv.txs'), []);
  });
});
