// End-to-end tests of savings goals in the real app: creating a goal, paying into it from the
// entry form, withdrawing on the goals page, the goal entries in the history, deleting one of
// them and deleting the goal with its entries.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { answerDialog, clickButton, openView, startedApp, storedList, typeInto } from './lib/app.mjs';
import { ensureDisplay, useProfile } from './lib/harness.mjs';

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
});
