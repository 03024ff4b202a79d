// End-to-end tests of savings goals in the real app: creating a goal, paying into it from the
// entry form, withdrawing on the goals page, the goal entries in the history, deleting one of
// them and deleting the goal with its entries; a goal's saved amount stays the floored sum of
// its entries; a long list of goals drawn as it is scrolled.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { answerDialog, clickButton, markElement, openView, seedBudget, startedApp, storedList, typeInto } from './lib/app.mjs';
import { ensureDisplay, sleep, useProfile } from './lib/harness.mjs';

await ensureDisplay();

const T = { timeout: 150_000 };

function historyRows(app) {
  return app.execute(() =>
    [...document.querySelectorAll('.history-card .history-item .history-row')].map((row) => ({
      text: row.textContent,
      buttons: [...row.querySelectorAll('button[aria-label]')].map((b) => b.getAttribute('aria-label')),
    })),
  );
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

// The text of the card of the goal named `name` on the goals page ('' while it is absent).
function goalCard(app, name) {
  return app.execute(
    (goalName) =>
      [...document.querySelectorAll('.goal-card')].find((c) => c.querySelector('.goal-name')?.textContent === goalName)
        ?.textContent ?? '',
    name,
  );
}

function statistic(app, label) {
  return app.execute(
    (text) =>
      [...document.querySelectorAll('.goal-stat-row')].find((r) => r.firstChild.textContent === text)?.lastChild.textContent ??
      null,
    label,
  );
}

async function waitForCard(app, name, pattern) {
  return app.waitFor(
    async () => {
      const text = await goalCard(app, name);
      return pattern.test(text) ? text : null;
    },
    { timeoutMs: 5000, message: `the card of ${name} matching ${pattern}` },
  );
}

const AMOUNT = 'input[aria-label="Kwota transakcji"]';

// The picker's button of every goal, as the user reads it.
async function pickerItems(app) {
  await app.waitForElement('.goal-picker-card', { timeoutMs: 5000 });
  return app.execute(() => [...document.querySelectorAll('.goal-picker-card .goal-picker-item')].map((b) => b.textContent));
}
const GOALS_PAGE = '.goals-page';
const BUDGET_VIEW = '.history-card';

describe('savings goals', () => {
  test('pay in from the entry form, withdraw on the goals page, follow the entries in the history', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });

    await openView(app, 'Cele oszczędnościowe', GOALS_PAGE);
    await typeInto(app, `${GOALS_PAGE} input[placeholder="Nazwa celu (np. Wakacje)"]`, 'Wakacje');
    await typeInto(app, `${GOALS_PAGE} input[placeholder="Kwota docelowa"]`, '1000');
    await clickButton(app, 'Dodaj cel', '.goal-add-card');
    await waitForCard(app, 'Wakacje', /0,00 zł0%1000,00 zł/);

    await openView(app, 'Pulpit', BUDGET_VIEW);
    await typeInto(app, AMOUNT, '150+50');
    await clickButton(app, 'Dodaj do celu', '.entry-form-card');
    await app.waitForElement('.goal-picker-card', { timeoutMs: 5000 });
    await clickButton(app, 'Wakacje0.00 zł / 1000.00 zł', '.goal-picker-card');
    assert.equal(await answerDialog(app), 'Dodano 200.00 zł do celu.');
    assert.equal(await app.execute(() => !!document.querySelector('.goal-picker-card')), false);
    assert.equal(await app.execute((css) => document.querySelector(css).value, AMOUNT), '');
    await waitForRows(app, (r) => r.length === 1, 'the contribution in the history');

    await openView(app, 'Cele oszczędnościowe', GOALS_PAGE);
    await waitForCard(app, 'Wakacje', /200,00 zł20%/);
    await clickButton(app, 'Zasil cel', '.goal-card');
    await typeInto(app, '.goal-card input[placeholder="Kwota do dodania"]', '-50');
    await clickButton(app, 'Dodaj', '.goal-card');
    await waitForCard(app, 'Wakacje', /150,00 zł15%1000,00 zł/);
    assert.equal(await statistic(app, 'Suma zaoszczędzana:'), '150.00 zł');

    await openView(app, 'Pulpit', BUDGET_VIEW);
    let rows = await waitForRows(app, (r) => r.length === 2, 'both goal entries');
    const withdrawal = rows.find((r) => r.text.includes('Cel: Wakacje (wypłata)'));
    const contribution = rows.find((r) => !r.text.includes('(wypłata)'));
    assert.match(withdrawal?.text ?? '', /^\+50\.00 zł/, JSON.stringify(rows));
    assert.match(contribution?.text ?? '', /^-200\.00 zł\s*Cel: Wakacje/, JSON.stringify(rows));
    // Goal entries can be deleted but not edited.
    assert.deepEqual(withdrawal.buttons, ['Usuń wpis Cel: Wakacje (wypłata)']);

    await clickButton(app, 'Usuń wpis Cel: Wakacje (wypłata)', '.history-card');
    await answerDialog(app, 'OK');
    await waitForRows(app, (r) => r.length === 1, 'the withdrawal gone');
    await openView(app, 'Cele oszczędnościowe', GOALS_PAGE);
    await waitForCard(app, 'Wakacje', /200,00 zł20%/);
    assert.equal(await statistic(app, 'Suma zaoszczędzana:'), '200.00 zł');

    await clickButton(app, 'Usuń cel Wakacje', GOALS_PAGE);
    assert.equal(await answerDialog(app, 'OK'), 'Czy na pewno chcesz usunąć ten cel?');
    await app.waitForPage(() => document.querySelector('.goals-empty') !== null, { timeoutMs: 5000 });
    assert.deepEqual(await storedList(app, 'kstv.goals'), []);
    assert.deepEqual(await storedList(app, 'kstv.txs'), []);
    await openView(app, 'Pulpit', BUDGET_VIEW);
    await waitForRows(app, (r) => r.length === 0, 'the goal entries gone with the goal');
  });

  test('each contribution and withdrawal from the entry form, and opening the goals page, leave a goal at the floored sum of its entries', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await openView(app, 'Cele oszczędnościowe', GOALS_PAGE);
    await typeInto(app, `${GOALS_PAGE} input[placeholder="Nazwa celu (np. Wakacje)"]`, 'Rower');
    await typeInto(app, `${GOALS_PAGE} input[placeholder="Kwota docelowa"]`, '100');
    await clickButton(app, 'Dodaj cel', '.goal-add-card');
    await waitForCard(app, 'Rower', /0,00 zł0%100,00 zł/);

    // Entries 14, -20, 50, -80, 40: the sums 14, -6, 44, -36, 4 floored at 0.
    await openView(app, 'Pulpit', BUDGET_VIEW);
    const steps = [['2*(3+4)', '14.00', '14.00'], ['-20', '-20.00', '0.00'], ['50', '50.00', '44.00'], ['-80', '-80.00', '0.00'], ['40', '40.00', '4.00']];
    for (const [text, added, saved] of steps) {
      await typeInto(app, AMOUNT, text);
      await clickButton(app, 'Dodaj do celu', '.entry-form-card');
      const [item] = await pickerItems(app);
      await clickButton(app, item, '.goal-picker-card');
      assert.equal(await answerDialog(app), `Dodano ${added} zł do celu.`);
      await clickButton(app, 'Dodaj do celu', '.entry-form-card');
      assert.deepEqual(await pickerItems(app), [`Rower${saved} zł / 100.00 zł`], `after ${text}`);
      await clickButton(app, 'Anuluj', '.goal-picker-card');
    }
    await openView(app, 'Cele oszczędnościowe', GOALS_PAGE);
    await waitForCard(app, 'Rower', /4,00 zł4%100,00 zł/);

    // A saved amount that drifted from its entries (stored by an older version) is put right
    // when the goals page opens, and the picker then shows the same.
    const [rower] = await storedList(app, 'kstv.goals');
    const entries = [
      { id: 2, amount: 100, desc: 'Cel: Rower', date: '2026-01-02', addedDate: '2026-01-02', type: 'expense', linkedGoalId: rower.id },
      { id: 1, amount: 50, desc: 'Cel: Rower (wypłata)', date: '2026-01-01', addedDate: '2026-01-01', type: 'income', linkedGoalId: rower.id },
    ];
    await seedBudget(app, { 'kstv.goals': [{ ...rower, currentAmount: 100 }], 'kstv.txs': entries }, { until: BUDGET_VIEW });
    await clickButton(app, 'Dodaj do celu', '.entry-form-card');
    assert.deepEqual(await pickerItems(app), ['Rower✓ Zrealizowany100.00 zł / 100.00 zł'], 'the stored amount before the page opens');
    await clickButton(app, 'Anuluj', '.goal-picker-card');
    await openView(app, 'Cele oszczędnościowe', GOALS_PAGE);
    await waitForCard(app, 'Rower', /50,00 zł50%100,00 zł/);
    assert.equal((await storedList(app, 'kstv.goals'))[0].currentAmount, 50);
    await openView(app, 'Pulpit', BUDGET_VIEW);
    await clickButton(app, 'Dodaj do celu', '.entry-form-card');
    assert.deepEqual(await pickerItems(app), ['Rower50.00 zł / 100.00 zł']);
  });
  test('a long list of goals opens with its first cards, draws the rest in stored order as the keyboard scrolls it, and is not rewritten', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const goals = Array.from({ length: 60 }, (_, i) => ({
      id: 500 + i,
      name: `Cel ${i + 1}`,
      targetAmount: 1000,
      currentAmount: 0,
      deadline: '2030-01-01',
      createdAt: '2026-01-01',
      color: '#8B5CF6',
    }));
    await seedBudget(app, { 'kstv.goals': goals }, { until: BUDGET_VIEW });
    const storedText = () =>
      app.execute((prefix) => localStorage.getItem(`${prefix}${localStorage.getItem('kstv.activeAccount') || 'default'}:kstv.goals`), '__kestavo_account__:');
    const names = () => app.execute(() => [...document.querySelectorAll('.goal-card .goal-name')].map((n) => n.textContent));
    const before = await storedText();

    await openView(app, 'Cele oszczędnościowe', '.goal-card');
    const first = await names();
    assert.ok(first.length >= 4 && first.length < goals.length, `cards drawn at first: ${first.length}`);
    assert.deepEqual(first, goals.slice(0, first.length).map((g) => g.name));
    assert.equal(await statistic(app, 'Liczba celów:'), '60');
    // The list read was already as the page stores it: the same text stays.
    assert.equal(await storedText(), before);

    const fund = await markElement(app, () => document.querySelector('.goal-card .goal-fund-button'));
    assert.ok(fund, 'the first card\'s "Zasil cel"');
    await app.execute(() => document.querySelector('[data-e2e-target="1"]').focus());
    for (let i = 0; i < 10 && (await names()).length < goals.length; i++) {
      assert.ok(app.pressKey('End'), 'End into the window');
      await sleep(300);
    }
    assert.deepEqual(await names(), goals.map((g) => g.name));
    assert.equal(await app.execute(() => document.querySelector('.goal-cards-more')), null);
    assert.equal(await storedText(), before);
  });

  test('in a long ledger, the saved amounts stay the floored sums of the stored entries through funding, deleting and a replaced list', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const goal = (id, name) => ({ id, name, targetAmount: 100000, currentAmount: 0, deadline: '2030-01-01', createdAt: '2026-01-01', color: '#8B5CF6' });
    // 900 entries, every ninth paying into (or out of) one of two goals; cents that do not add up
    // exactly in binary, so the order of the sum shows too.
    const ledger = (count, seed) =>
      Array.from({ length: count }, (_, i) => ({
        id: seed + i,
        amount: 3.1 + (i % 97) * 1.07,
        desc: i % 9 === 0 ? 'Cel' : `Wpis ${i}`,
        date: '2026-01-15',
        addedDate: '2026-01-15',
        type: i % 9 === 0 && i % 4 === 1 ? 'income' : 'expense',
        ...(i % 9 === 0 ? { linkedGoalId: i % 2 === 0 ? 11 : 12 } : {}),
      }));
    await seedBudget(app, { 'kstv.goals': [goal(11, 'Dom'), goal(12, 'Auto')], 'kstv.txs': ledger(900, 1000) }, { until: BUDGET_VIEW });

    // What each card must show: the floored sum of the goal's stored entries, in their order.
    const expectSums = async (when) => {
      const entries = await storedList(app, 'kstv.txs');
      for (const [id, name] of [[11, 'Dom'], [12, 'Auto']]) {
        let sum = 0;
        for (const e of entries) if (e.linkedGoalId === id) sum += e.type === 'expense' ? e.amount : -e.amount;
        const shown = `${Math.max(0, sum).toFixed(2).replace('.', ',')} zł`;
        const text = await waitForCard(app, name, new RegExp(`^${name}`));
        await app.waitFor(async () => (await goalCard(app, name)).includes(`dni)${shown}`) || null, {
          timeoutMs: 5000,
          message: `${name} at ${shown} ${when} (shown: ${text})`,
        });
        const stored = (await storedList(app, 'kstv.goals')).find((g) => g.id === id);
        assert.equal(stored.currentAmount, Math.max(0, sum), `${name} stored ${when}`);
      }
    };
    await openView(app, 'Cele oszczędnościowe', GOALS_PAGE);
    await expectSums('at opening');

    for (const [name, amount] of [['Dom', '12,34'], ['Auto', '-7,5'], ['Dom', '0,1']]) {
      const fundButton = await markElement(
        app,
        (goalName) =>
          [...document.querySelectorAll('.goal-card')]
            .find((c) => c.querySelector('.goal-name')?.textContent === goalName)
            ?.querySelector('.goal-fund-button'),
        name,
      );
      await app.click(fundButton);
      await typeInto(app, '.goal-funding input[placeholder="Kwota do dodania"]', amount);
      await clickButton(app, 'Dodaj', '.goal-funding');
      await app.waitForPage(() => !document.querySelector('.goal-funding'), { timeoutMs: 5000 });
      await expectSums(`after funding ${name} with ${amount}`);
    }

    await openView(app, 'Pulpit', BUDGET_VIEW);
    await typeInto(app, AMOUNT, '25.05');
    await clickButton(app, 'Dodaj do celu', '.entry-form-card');
    const items = await pickerItems(app);
    await clickButton(app, items.find((i) => i.startsWith('Auto')), '.goal-picker-card');
    assert.equal(await answerDialog(app), 'Dodano 25.05 zł do celu.');
    await clickButton(app, 'Usuń wpis Cel: Dom', '.history-card');
    await answerDialog(app, 'OK');
    await openView(app, 'Cele oszczędnościowe', GOALS_PAGE);
    await expectSums('after a contribution and a deletion in the history');

    // Another part replaces the whole list (as an import does) and announces it.
    await app.execute(
      (prefix, list) => {
        const id = localStorage.getItem('kstv.activeAccount') || 'default';
        localStorage.setItem(`${prefix}${id}:kstv.txs`, JSON.stringify(list));
        window.dispatchEvent(new CustomEvent('budget_sync'));
      },
      '__kestavo_account__:',
      ledger(700, 5000),
    );
    await expectSums('after the list was replaced');
  });
});
