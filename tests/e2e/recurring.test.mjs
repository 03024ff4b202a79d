// End-to-end tests of recurring items in the real app: an item added due today is booked once,
// also across a restart; items due at start-up are booked as the app mounts; a tag rename on the
// tag page reaches the item and its entries; an edit rewrites every entry it booked, and a
// deletion removes them; amounts are typed with a decimal comma; a booking at a budget's start-up is stored with its entry at every
// moment and reaches that start's restore point; with the storage nearly full, adding an item due
// today or booking one ahead stores both the item and its entry, or neither.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  ACCOUNT_PREFIX, FILLER, answerDialog, clickButton, leaveRoom, openView, seedBudget, startedApp, storedList, typeInto,
  typeOnKeyboard, watchScrollBar,
} from './lib/app.mjs';
import { ensureOwnDisplay, startXvfb, useProfile } from './lib/harness.mjs';

await ensureOwnDisplay();

const T = { timeout: 150_000 };
const BUDGET_VIEW = '.history-card';
const MARKER = '(Wydatek Cykliczny)';

function historyRows(app) {
  return app.execute(() => [...document.querySelectorAll('.history-card .history-item .history-row')].map((row) => row.textContent));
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

function recurringRows(app) {
  return app.execute(() => [...document.querySelectorAll('.recurring-page .recurring-row')].map((row) => row.textContent));
}

async function linkedEntries(app, itemId) {
  return (await storedList(app, 'kstv.txs')).filter((e) => itemId === undefined ? e.linkedRecurringExpenseId !== undefined : e.linkedRecurringExpenseId === itemId);
}

// Dates of the page's clock: today, the 1st of last month, and today's day in next month as shown.
function dates(app) {
  return app.execute(() => {
    const iso = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    const pl = (text) => `${text.slice(8, 10)}.${text.slice(5, 7)}.${text.slice(0, 4)}`;
    const now = new Date();
    const today = iso(now);
    const nextMonth = (day) => {
      const last = new Date(now.getFullYear(), now.getMonth() + 2, 0).getDate();
      return iso(new Date(now.getFullYear(), now.getMonth() + 1, Math.min(day, last)));
    };
    return {
      today,
      lastMonth: iso(new Date(now.getFullYear(), now.getMonth() - 1, 1)),
      nextDueToday: pl(nextMonth(now.getDate())),
    };
  });
}

const REFUSED = 'Nie udało się zapisać zmian: brak miejsca na dane aplikacji.';
const openRecurringPage = (app) => openView(app, 'Cykliczne', '.recurring-page');
const openBudgetView = (app) => openView(app, 'Pulpit', BUDGET_VIEW);

describe('recurring items', () => {
  test('an expense added due today is booked once in this month\'s history, also after a restart', T, async (t) => {
    const profile = useProfile(t);
    let app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const day = await dates(app);
    await openRecurringPage(app);
    assert.match(await app.execute(() => document.querySelector('.recurring-page').textContent), /Brak wydatków cyklicznych/);

    await typeInto(app, '.recurring-form-card input[placeholder="Wydatek cykliczny"]', 'Internet');
    await typeInto(app, '.recurring-form-card input[placeholder="0.00"]', '59.99');
    await clickButton(app, 'Dodaj', '.recurring-form-card');
    const rows = await app.waitFor(async () => ((await recurringRows(app)).length === 1 ? recurringRows(app) : null), {
      timeoutMs: 5000,
      message: 'the new item',
    });
    assert.match(rows[0], /^-59\.99 zł\s*Internet\s*\(wydatek\)/);
    assert.ok(rows[0].includes(`${day.nextDueToday} (${Number(day.today.slice(8))} dzień miesiąca)`), rows[0]);

    await openBudgetView(app);
    let history = await waitForRows(app, (r) => r.length === 1, 'the booked entry');
    assert.match(history[0], /^-59\.99 zł\s*Internet/);
    assert.ok(history[0].includes(MARKER), history[0]);
    const [item] = await storedList(app, 'kstv.recurring_expenses');
    assert.equal(item.lastAddedDate, day.today);
    assert.deepEqual((await linkedEntries(app, item.id)).map((e) => e.date), [day.today]);

    await app.quit();
    app = await startedApp(t, { profile, until: BUDGET_VIEW });
    history = await waitForRows(app, (r) => r.length === 1, 'still one entry after the restart');
    assert.ok(history[0].includes('Internet'), history[0]);
    assert.equal((await linkedEntries(app, item.id)).length, 1);
  });

  test('an item due at start-up is booked as the app opens; its tag, amount and deletion reach every entry it booked', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const day = await dates(app);
    const item = {
      id: 1_700_000_000_000,
      name: 'Siłownia',
      desc: 'Siłownia',
      amount: 120,
      type: 'expense',
      tag: 'Sport',
      dayOfMonth: 1,
      createdAt: day.lastMonth,
      lastAddedDate: day.lastMonth,
      nextDueDate: day.today,
    };
    const booked = { id: 1_700_000_000_001.5, amount: 120, desc: 'Siłownia', date: day.lastMonth, addedDate: day.lastMonth, type: 'expense', linkedRecurringExpenseId: item.id, tags: ['Sport'] };
    await seedBudget(
      app,
      { 'kstv.tags': [{ name: 'Sport', color: '#123456' }], 'kstv.recurring_expenses': [item], 'kstv.txs': [booked] },
      { until: BUDGET_VIEW },
    );

    // Booked at mount: this month's entry, dated today.
    const history = await waitForRows(app, (r) => r.length === 1, 'the entry booked at start-up');
    assert.match(history[0], /^-120\.00 zł\s*Siłownia/);
    assert.ok(history[0].includes(MARKER), history[0]);
    assert.deepEqual((await linkedEntries(app, item.id)).map((e) => e.date).sort(), [day.lastMonth, day.today].sort());

    // Renaming the tag on the tag page reaches the item and both entries.
    await openView(app, 'Kategorie', '.tag-manager');
    await clickButton(app, 'Edytuj kategorię Sport', '.tag-manager');
    await typeInto(app, '.tag-card.is-editing input[aria-label="Nazwa kategorii"]', 'Fitness');
    await clickButton(app, 'Zapisz zmiany', '.tag-card.is-editing');
    await app.waitFor(async () => (await storedList(app, 'kstv.recurring_expenses'))[0].tag === 'Fitness', {
      timeoutMs: 5000,
      message: 'the item\'s tag renamed',
    });
    await app.waitFor(async () => (await linkedEntries(app, item.id)).every((e) => e.tags?.[0] === 'Fitness' && e.tag === undefined), {
      timeoutMs: 5000,
      message: 'the entries\' tag renamed',
    });
    await openRecurringPage(app);
    assert.ok((await recurringRows(app))[0].includes('Kategoria: Fitness'));

    // Editing the amount rewrites every booked entry, last month's included.
    await clickButton(app, 'Edytuj pozycję Siłownia', '.recurring-page');
    await typeInto(app, '.recurring-row.is-editing input[placeholder="Kwota"]', '150');
    await clickButton(app, 'Zapisz', '.recurring-row.is-editing');
    await app.waitFor(async () => {
      const entries = await linkedEntries(app, item.id);
      return entries.length === 2 && entries.every((e) => e.amount === 150);
    }, { timeoutMs: 5000, message: 'both entries at 150' });
    assert.equal((await storedList(app, 'kstv.recurring_expenses'))[0].amount, 150);
    await openBudgetView(app);
    await waitForRows(app, (r) => r.length === 1 && /^-150\.00 zł\s*Siłownia/.test(r[0]), 'the history at 150');

    // Deleting the item removes its entries.
    await openRecurringPage(app);
    await clickButton(app, 'Usuń pozycję Siłownia', '.recurring-page');
    assert.equal(await answerDialog(app), 'Czy na pewno chcesz usunąć tę pozycję cykliczną?');
    await app.waitFor(async () => (await linkedEntries(app)).length === 0, { timeoutMs: 5000, message: 'the entries removed' });
    assert.deepEqual(await storedList(app, 'kstv.recurring_expenses'), []);
    await openBudgetView(app);
    await waitForRows(app, (r) => r.length === 0, 'an empty history');
  });

  test('an amount typed on the keyboard with a decimal comma is booked and stored to the grosz, in the form and in the edit row', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await openRecurringPage(app);
    const amountField = '.recurring-form-card input[placeholder="0.00"]';
    const fieldValue = (css) => app.execute((sel) => document.querySelector(sel)?.value ?? null, css);
    const waitForValue = (css, value) =>
      app.waitFor(async () => (await fieldValue(css)) === value, { timeoutMs: 5000, message: `${css} holding ${value}` });

    await typeInto(app, '.recurring-form-card input[placeholder="Wydatek cykliczny"]', 'Czynsz');
    await typeOnKeyboard(app, amountField, '2400,50');
    await waitForValue(amountField, '2400,50');
    await clickButton(app, 'Dodaj', '.recurring-form-card');
    const rows = await app.waitFor(async () => ((await recurringRows(app)).length === 1 ? recurringRows(app) : null), {
      timeoutMs: 5000,
      message: 'the new item',
    });
    assert.match(rows[0], /^-2400\.50 zł\s*Czynsz/);
    const [item] = await storedList(app, 'kstv.recurring_expenses');
    assert.equal(item.amount, 2400.5);
    await app.waitFor(async () => (await linkedEntries(app, item.id)).length === 1, { timeoutMs: 5000, message: 'the booked entry' });
    assert.deepEqual((await linkedEntries(app, item.id)).map((e) => e.amount), [2400.5]);

    // A text that is no amount stores nothing.
    const before = { items: await storedList(app, 'kstv.recurring_expenses'), entries: await storedList(app, 'kstv.txs') };
    await typeInto(app, '.recurring-form-card input[placeholder="Wydatek cykliczny"]', 'Woda');
    await typeOnKeyboard(app, amountField, '12o');
    await waitForValue(amountField, '12o');
    await clickButton(app, 'Dodaj', '.recurring-form-card');
    assert.equal(await answerDialog(app), 'Podaj poprawną kwotę.');
    assert.deepEqual(await storedList(app, 'kstv.recurring_expenses'), before.items);
    assert.deepEqual(await storedList(app, 'kstv.txs'), before.entries);

    // In the edit row a typed minus is dropped and the comma kept.
    await clickButton(app, 'Edytuj pozycję Czynsz', '.recurring-page');
    const editField = '.recurring-row.is-editing input[placeholder="Kwota"]';
    await typeInto(app, editField, '');
    await typeOnKeyboard(app, editField, '-1999,99');
    await waitForValue(editField, '1999,99');
    await clickButton(app, 'Zapisz', '.recurring-row.is-editing');
    await app.waitFor(async () => (await linkedEntries(app, item.id)).every((e) => e.amount === 1999.99), {
      timeoutMs: 5000,
      message: 'the booked entry at 1999.99',
    });
    assert.equal((await storedList(app, 'kstv.recurring_expenses'))[0].amount, 1999.99);
    await openBudgetView(app);
    await waitForRows(app, (r) => r.length === 1 && /^-1999\.99 zł\s*Czynsz/.test(r[0]), 'the history at 1999.99');
  });

  test('an item due when a budget opens is stored with its entry at every moment, and that start\'s restore point holds the booking', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const day = await dates(app);
    const item = { id: 1_700_000_000_000, name: 'Czynsz', desc: 'Czynsz', amount: 1800, type: 'expense', dayOfMonth: 1, createdAt: day.lastMonth, lastAddedDate: day.lastMonth, nextDueDate: day.today };
    // A second budget with a long history (its first render takes a while) and the due item.
    await seedBudget(
      app,
      (prefix, { item, lastMonth }) => {
        const accounts = JSON.parse(localStorage.getItem('kstv.accounts'));
        localStorage.setItem('kstv.accounts', JSON.stringify([...accounts, { id: 'b2', name: 'Dom', createdAt: new Date().toISOString() }]));
        const history = Array.from({ length: 4000 }, (_, i) => ({ id: i + 1, amount: 1 + (i % 50), desc: `Zakupy ${i}`, date: lastMonth, type: 'expense' }));
        localStorage.setItem(`${prefix}b2:kstv.txs`, JSON.stringify(history));
        localStorage.setItem(`${prefix}b2:kstv.recurring_expenses`, JSON.stringify([item]));
      },
      { arg: { item, lastMonth: day.lastMonth }, until: BUDGET_VIEW },
    );
    // From here on every write of the page is followed by a look at what the budget holds; and a
    // start-up point is due again.
    await app.execute((prefix, itemId, today) => {
      window.e2eItemWithoutEntry = [];
      const read = (key) => JSON.parse(localStorage.getItem(`${prefix}b2:${key}`) || '[]');
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        setItem.call(this, key, value);
        const booked = read('kstv.recurring_expenses')[0]?.lastAddedDate === today;
        if (booked && !read('kstv.txs').some((e) => e.linkedRecurringExpenseId === itemId && e.date === today)) {
          window.e2eItemWithoutEntry.push(key);
        }
      };
      localStorage.removeItem('kstv.backup.lastStamp');
    }, ACCOUNT_PREFIX, item.id, day.today);

    await clickButton(app, 'Wybierz aktywne konto', '.workspace-topbar');
    await clickButton(app, 'Dom', '.workspace-topbar [role="listbox"]');
    await waitForRows(app, (r) => r.some((row) => row.includes('Czynsz')), 'the entry booked as the budget opened');
    const point = await app.waitFor(
      () => app.execute(() => {
        const key = Object.keys(localStorage).find((k) => /^kstv\.backup\.store\.\d{14}\.startup\.account-b2$/.test(k));
        return key ? JSON.parse(localStorage.getItem(key)) : null;
      }),
      { timeoutMs: 10000, message: 'the start-up restore point of the budget' },
    );
    assert.deepEqual(point.txs.filter((e) => e.linkedRecurringExpenseId === item.id).map((e) => e.date), [day.today]);
    assert.equal(point.txs.length, 4001);
    assert.deepEqual(await app.execute(() => window.e2eItemWithoutEntry), []);
    const stored = await storedList(app, 'kstv.txs');
    assert.equal(stored.length, 4001);
    assert.equal(stored[0].linkedRecurringExpenseId, item.id);
  });

  test('with the storage nearly full, adding an item due today and booking one ahead store both the item and its entry, or neither', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const day = await dates(app);
    await openRecurringPage(app);
    await typeInto(app, '.recurring-form-card input[placeholder="Wydatek cykliczny"]', 'Internet');
    await typeInto(app, '.recurring-form-card input[placeholder="0.00"]', '60');

    // Room for the item or for its entry, not for both (each takes about 150 characters).
    await leaveRoom(app, 220);
    await clickButton(app, 'Dodaj', '.recurring-form-card');
    assert.equal(await answerDialog(app), REFUSED);
    assert.deepEqual(await storedList(app, 'kstv.recurring_expenses'), []);
    assert.deepEqual(await linkedEntries(app), []);
    assert.match(await app.execute(() => document.querySelector('.recurring-page').textContent), /Brak wydatków cyklicznych/);

    // With room again, the same form adds both.
    await app.execute((filler) => localStorage.removeItem(filler), FILLER);
    await clickButton(app, 'Dodaj', '.recurring-form-card');
    await app.waitFor(async () => (await storedList(app, 'kstv.recurring_expenses')).length === 1, { timeoutMs: 5000, message: 'the item stored' });
    const [item] = await storedList(app, 'kstv.recurring_expenses');
    assert.deepEqual((await linkedEntries(app, item.id)).map((e) => e.date), [day.today]);

    // Booking next month ahead changes the item's dates in place (no more room), the entry needs
    // about 150 characters: room for the item's write only.
    await leaveRoom(app, 50);
    await clickButton(app, 'Dodaj Internet do historii teraz', '.recurring-page');
    assert.equal(await answerDialog(app), REFUSED);
    assert.deepEqual(await storedList(app, 'kstv.recurring_expenses'), [item]);
    assert.deepEqual((await linkedEntries(app, item.id)).map((e) => e.date), [day.today]);

    await app.execute((filler) => localStorage.removeItem(filler), FILLER);
    await clickButton(app, 'Dodaj Internet do historii teraz', '.recurring-page');
    assert.equal(await answerDialog(app), `Wpis dodany na ${day.nextDueToday}`);
    assert.equal(await app.waitFor(async () => (await linkedEntries(app, item.id)).length, { timeoutMs: 5000 }), 2);
    assert.equal((await storedList(app, 'kstv.recurring_expenses'))[0].lastAddedDate.split('-').reverse().join('.'), day.nextDueToday);
  });
});

describe('recurring list', () => {
  // Judged on the X screen, frame by frame, with real clicks: once a change of a long list is on
  // screen, nothing is drawn in the list's scroll bar any more.
  test('a deletion in a long list leaves no scroll bar fading in and out', T, async (t) => {
    const screen = await startXvfb();
    t.after(() => screen.stop());
    const profile = useProfile(t);
    const env = { DISPLAY: screen.display };
    const app = await startedApp(t, { profile, env, until: BUDGET_VIEW });
    const day = await dates(app);
    const due = await app.execute(() => {
      const d = new Date();
      const next = new Date(d.getFullYear(), d.getMonth() + 1, 1);
      return `${next.getFullYear()}-${String(next.getMonth() + 1).padStart(2, '0')}-01`;
    });
    const items = Array.from({ length: 20 }, (_, i) => ({
      id: 1_700_000_000_000 + i, name: `Pozycja ${i + 1}`, desc: `Pozycja ${i + 1}`, amount: 10 + i, type: 'expense',
      dayOfMonth: 1, createdAt: day.lastMonth, nextDueDate: due,
    }));
    await seedBudget(app, { 'kstv.recurring_expenses': items }, { until: BUDGET_VIEW });
    await openRecurringPage(app);
    const bar = await watchScrollBar(t, app, profile.env(env), '.recurring-page .recurring-list');
    await bar.click('Usuń pozycję Pozycja 1', '.recurring-page', { tailMs: 800, watchMs: 4000 });
    await app.waitForElement('.app-dialog', { timeoutMs: 5000 });
    const seen = await bar.click('OK', '.app-dialog');
    assert.ok(seen.count <= 1, seen.summary);
    assert.equal((await storedList(app, 'kstv.recurring_expenses')).length, 19);
  });
});
