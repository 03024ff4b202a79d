// End-to-end tests of the ledger in the real app: adding entries and series, quick descriptions,
// the month history with its navigation and filters, editing, deleting, and the tag page.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  FILLER, answerDialog, clickButton, leaveRoom, markButton, markElement, openView, seedBudget, startedApp, storedList,
  typeInto, watchScrollBar, waitUntilUsable,
} from './lib/app.mjs';
import { Keys, START_PAGE, ensureDisplay, startXvfb, useProfile } from './lib/harness.mjs';

await ensureDisplay();

const T = { timeout: 150_000 };
const BUDGET_VIEW = '.history-card';

function historyRows(app) {
  return app.execute(() =>
    [...document.querySelectorAll('.history-card .history-item')].map((item) => ({
      row: item.querySelector('.history-row').textContent,
      children: [...item.querySelectorAll('.history-child-row')].map((c) => c.textContent),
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

function historyText(app) {
  return app.execute(() => document.querySelector('.history-card .history-list')?.textContent ?? '');
}

function today(app) {
  return app.execute(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  });
}

const AMOUNT = 'input[aria-label="Kwota transakcji"]';
const SERIES = 'input[aria-label="Seria kwot transakcji"]';
const DESCRIPTION = '.entry-form-card .edit-description-picker input';

describe('adding entries', () => {
  test('an evaluated expense shows in this month and survives a restart; a +/- series folds into one row', T, async (t) => {
    const profile = useProfile(t);
    let app = await startedApp(t, { profile, until: BUDGET_VIEW });
    assert.match(await historyText(app), /Brak wpisów w tym miesiącu/);

    await typeInto(app, AMOUNT, '12,50+7');
    await typeInto(app, DESCRIPTION, 'Zakupy');
    await clickButton(app, 'Dodaj wydatek', '.entry-form-card');
    let rows = await waitForRows(app, (r) => r.length === 1, 'the new row');
    assert.match(rows[0].row, /^-19\.50 zł\s*Zakupy/);
    assert.equal(await app.execute((css) => document.querySelector(css).value, AMOUNT), '');

    await app.click(await markElement(app, () => document.querySelector('.batch-mode-toggle input')));
    await typeInto(app, SERIES, '+ 2,5 -1');
    await clickButton(app, 'Dodaj przychód', '.entry-form-card');
    rows = await waitForRows(app, (r) => r.length === 2, 'the series row');
    const series = rows.find((r) => r.row.includes('Seria 1'));
    assert.ok(series, JSON.stringify(rows));
    assert.match(series.row, /^\+1\.50 zł/);
    assert.equal(series.children.length, 2);
    assert.match(series.children[0], /^\+2\.50 zł\s*Zwrot: Seria 1/);
    assert.match(series.children[1], /^-1\.00 zł\s*Korekta: Seria 1/);

    const stored = await storedList(app, 'kstv.txs');
    assert.equal(stored.length, 4);
    assert.deepEqual(
      stored.map((e) => [e.amount, e.type, e.desc]),
      [
        [0, 'income', 'Seria 1'],
        [2.5, 'income', 'Zwrot: Seria 1'],
        [1, 'expense', 'Korekta: Seria 1'],
        [19.5, 'expense', 'Zakupy'],
      ],
    );

    // Restart on the same profile.
    await app.quit();
    app = await startedApp(t, { profile, until: BUDGET_VIEW });
    rows = await waitForRows(app, (r) => r.length === 2, 'both rows after the restart');
    assert.ok(rows.some((r) => /^-19\.50 zł\s*Zakupy/.test(r.row)), JSON.stringify(rows));
  });

  test('a quick description is saved with its amount and then adds an entry with one click', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });

    await clickButton(app, 'Wybierz zapisany opis', '.entry-form-card');
    await clickButton(app, 'Dodaj własny (z transakcją)', '.entry-form-card');
    await typeInto(app, '.quick-description-popup input', 'Bilety PKP');
    await clickButton(app, 'Dalej', '.quick-description-popup');
    await app.waitForElement('.preset-dialog', { timeoutMs: 5000 });
    await typeInto(app, '.preset-dialog input[aria-label="Kwota opisu"]', '2*15');
    await clickButton(app, 'Zapisz opis', '.preset-dialog');
    assert.deepEqual(await storedList(app, 'desc_custom_presets'), [
      { desc: 'Bilety PKP', lastAmount: 30, lastType: 'expense' },
    ]);
    assert.equal(await app.execute((css) => document.querySelector(css).value, DESCRIPTION), 'Bilety PKP');
    assert.deepEqual(await historyRows(app), []);

    await clickButton(app, 'Wybierz zapisany opis', '.entry-form-card');
    await clickButton(app, 'Bilety PKP', '.quick-description-menu');
    assert.equal(await answerDialog(app), 'Dodano: -30.00 zł (Bilety PKP)');
    const rows = await waitForRows(app, (r) => r.length === 1, 'the quick entry');
    assert.match(rows[0].row, /^-30\.00 zł\s*Bilety PKP/);
    assert.equal(await app.execute((css) => document.querySelector(css).value, DESCRIPTION), '');
  });
});

describe('adding entries when storage refuses them', () => {
  test('with the storage full, a refused entry leaves the list as stored and the form as typed; with room, the same form adds it', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await typeInto(app, AMOUNT, '12,50');
    await typeInto(app, DESCRIPTION, 'Bez miejsca');

    // An entry takes about 100 characters: no room for it.
    await leaveRoom(app, 20);
    await clickButton(app, 'Dodaj wydatek', '.entry-form-card');
    assert.match(await answerDialog(app), /^Nie udało się zapisać zmian/);
    assert.match(await historyText(app), /Brak wpisów w tym miesiącu/);
    assert.deepEqual(await storedList(app, 'kstv.txs'), []);
    assert.deepEqual(
      await app.execute((a, d) => [document.querySelector(a).value, document.querySelector(d).value], AMOUNT, DESCRIPTION),
      ['12,50', 'Bez miejsca'],
    );

    await app.execute((filler) => localStorage.removeItem(filler), FILLER);
    await clickButton(app, 'Dodaj wydatek', '.entry-form-card');
    const rows = await waitForRows(app, (r) => r.length === 1, 'the row added with room');
    assert.match(rows[0].row, /^-12\.50 zł\s*Bez miejsca/);
    await app.waitFor(async () => (await storedList(app, 'kstv.txs')).length === 1, { timeoutMs: 5000, message: 'the entry stored' });
  });

  // Changes made within one frame, as the page gets them from quick input: typed and pressed in
  // one script, so that no frame is drawn between them.
  function addWithinOneFrame(app, steps) {
    return app.execute((amountCss, descCss, list) => {
      const setValue = (el, value) => {
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, value);
        el.dispatchEvent(new Event('input', { bubbles: true }));
      };
      const press = (scope, label) =>
        [...document.querySelectorAll(`${scope} button`)].find((b) => b.textContent.trim() === label).click();
      for (const step of list) {
        if (step.transfer) {
          press('.entry-form-card', 'Przelej między budżetami');
          setValue(document.querySelector('input[aria-label="Kwota przelewu"]'), step.transfer);
          press('[aria-labelledby="transfer-dialog-title"]', 'Przelej środki');
          continue;
        }
        setValue(document.querySelector(amountCss), step.amount);
        setValue(document.querySelector(descCss), step.desc);
        press('.entry-form-card', 'Dodaj wydatek');
      }
    }, AMOUNT, DESCRIPTION, steps);
  }

  test('two entries added within one frame and refused leave screen and storage; the form gets the first one back', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await leaveRoom(app, 20);
    await addWithinOneFrame(app, [{ amount: '12,50', desc: 'Pierwszy' }, { amount: '7', desc: 'Drugi' }]);
    assert.match(await answerDialog(app), /^Nie udało się zapisać zmian/);
    assert.match(await historyText(app), /Brak wpisów w tym miesiącu/);
    assert.deepEqual(await storedList(app, 'kstv.txs'), []);
    assert.deepEqual(
      await app.execute((a, d) => [document.querySelector(a).value, document.querySelector(d).value], AMOUNT, DESCRIPTION),
      ['12,50', 'Pierwszy'],
    );
  });

  test('a transfer and a refused entry within one frame: the transfer stays on screen and in both budgets', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await seedBudget(app, () => {
      const accounts = JSON.parse(localStorage.getItem('kstv.accounts'));
      accounts.push({ id: 'drugi', name: 'Drugi', createdAt: accounts[0].createdAt });
      localStorage.setItem('kstv.accounts', JSON.stringify(accounts));
    }, { until: BUDGET_VIEW });
    // Room for the transfer's two sides, not for an entry with a long description beside them.
    await leaveRoom(app, 1000);
    const long = `Opis ${'x'.repeat(2000)}`;
    await addWithinOneFrame(app, [{ transfer: '50' }, { amount: '12,50', desc: long }]);
    assert.match(await answerDialog(app), /^Nie udało się zapisać zmian/);
    const rows = await waitForRows(app, (r) => r.length === 1, 'the transfer side alone');
    assert.match(rows[0].row, /^-50\.00 zł\s*Przelew do: Drugi/);
    const source = await storedList(app, 'kstv.txs');
    const target = await app.execute(() => JSON.parse(localStorage.getItem('__kestavo_account__:drugi:kstv.txs') || '[]'));
    assert.deepEqual(source.map((e) => [e.type, e.amount, e.linkedTransferId]), [['expense', 50, target[0]?.linkedTransferId]]);
    assert.deepEqual(target.map((e) => [e.type, e.amount]), [['income', 50]]);
    assert.deepEqual(
      await app.execute((a, d) => [document.querySelector(a).value, document.querySelector(d).value], AMOUNT, DESCRIPTION),
      ['12,50', long],
    );
  });

  test('an entry added as the window is closed is there at the next start', T, async (t) => {
    const profile = useProfile(t);
    let app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await typeInto(app, AMOUNT, '7');
    await typeInto(app, DESCRIPTION, 'Tuż przed zamknięciem');
    // The press and the close right behind it, before the frame that shows the row is drawn.
    await app.click(await markButton(app, 'Dodaj wydatek', '.entry-form-card'));
    assert.ok(app.closeWindow(), 'the window received WM_DELETE_WINDOW');
    app.sessionId = null;  // the program ends the session by itself
    assert.deepEqual(await app.quit(), { code: 0 });

    app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const rows = await waitForRows(app, (r) => r.length === 1, 'the row after the restart');
    assert.match(rows[0].row, /^-7\.00 zł\s*Tuż przed zamknięciem/);
  });
});

describe('month history', () => {
  test('"Data wpisu" orders one-digit days by the day the month is read from', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const month = (await today(app)).slice(0, 7);
    await seedBudget(app, {
      'kstv.txs': [
        { id: 1, amount: 5, desc: 'Piąty', date: `${month}-5`, type: 'expense' },
        { id: 2, amount: 10, desc: 'Dziesiąty', date: `${month}-10`, type: 'expense' },
        { id: 3, amount: 9, desc: 'Dziewiąty', date: `${month}-09`, type: 'expense' },
      ],
    });
    const rows = await waitForRows(app, (r) => r.length === 3, 'all three entries in this month');
    assert.deepEqual(
      rows.map((r) => ['Dziesiąty', 'Dziewiąty', 'Piąty'].find((name) => r.row.includes(name))),
      ['Dziesiąty', 'Dziewiąty', 'Piąty'],
    );
  });

  test('steps between months and filters by text, type and tag chip', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const now = await today(app);
    const month = now.slice(0, 7);
    const previous = await app.execute(() => {
      const d = new Date();
      d.setDate(1);
      d.setMonth(d.getMonth() - 1);
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-10`;
    });
    await seedBudget(app, {
      'kstv.tags': [{ name: 'Kawa', color: '#3b82f6' }],
      'kstv.txs': [
        { id: 1, amount: 12, desc: 'Latte', date: `${month}-01`, type: 'expense', tags: ['Kawa'] },
        { id: 2, amount: 3000, desc: 'Pensja', date: `${month}-01`, type: 'income' },
        { id: 3, amount: 80, desc: 'Obiad', date: `${month}-01`, type: 'expense', tags: ['Jedzenie'] },
        { id: 4, amount: 50, desc: 'Stary wpis', date: previous, type: 'expense' },
      ],
    });
    await waitForRows(app, (r) => r.length === 3, 'the seeded month');
    const label = () => app.execute(() => document.querySelector('.month-navigation-value').textContent);
    const current = await label();

    // The balance and both pies follow the month.
    const monthFigures = (balance, expenseSlices) => app.waitForPage((b, slices) => {
      const value = document.querySelector('section[aria-label="Saldo"] .month-balance-value')?.textContent;
      const pies = document.querySelectorAll('section[aria-label="Struktura miesiąca"] .dashboard-pie-panels > div');
      const names = [...(pies[1]?.querySelectorAll('.pie-legend-row .truncate') ?? [])].map((el) => el.textContent);
      return value === b && names.join('|') === slices;
    }, { args: [balance, expenseSlices], timeoutMs: 5000, message: `the balance ${balance} and the slices ${expenseSlices}` });
    await monthFigures('+2908.00 zł', 'Jedzenie|Kawa');

    await clickButton(app, 'Poprzedni miesiąc', '.month-navigation');
    let rows = await waitForRows(app, (r) => r.length === 1, 'the previous month');
    assert.match(rows[0].row, /Stary wpis/);
    assert.notEqual(await label(), current);
    await monthFigures('-50.00 zł', 'Bez taga');
    await clickButton(app, 'Następny miesiąc', '.month-navigation');
    await waitForRows(app, (r) => r.length === 3, 'back in this month');
    assert.equal(await label(), current);
    await monthFigures('+2908.00 zł', 'Jedzenie|Kawa');

    await typeInto(app, '.history-card input[type="search"]', 'obi');
    rows = await waitForRows(app, (r) => r.length === 1, 'the text filter');
    assert.match(rows[0].row, /Obiad/);
    await typeInto(app, '.history-card input[type="search"]', '');
    await waitForRows(app, (r) => r.length === 3, 'no text filter');

    await clickButton(app, 'Filtruj typ wpisu', '.history-card');
    await clickButton(app, 'Przychody', '.history-card');
    rows = await waitForRows(app, (r) => r.length === 1, 'the type filter');
    assert.match(rows[0].row, /Pensja/);
    await clickButton(app, 'Filtruj typ wpisu', '.history-card');
    await clickButton(app, 'Wszystkie typy', '.history-card');
    await waitForRows(app, (r) => r.length === 3, 'all types');

    await clickButton(app, 'Kawa', '.history-card .history-list');
    rows = await waitForRows(app, (r) => r.length === 1, 'the tag filter');
    assert.match(rows[0].row, /Latte/);
    assert.match(
      await app.execute(() => document.querySelector('[aria-label="Aktywne filtry tagów"]').textContent),
      /Kawa/,
    );
    await clickButton(app, 'Usuń filtr taga Kawa', '.history-card');
    await waitForRows(app, (r) => r.length === 3, 'the tag filter removed');
  });

  // Judged on the X screen, frame by frame, with real clicks: once a change of a long month is on
  // screen, nothing is drawn in the list's scroll bar any more (the engine's overlay bar used to
  // appear and fade out again after every change, dozens of frames).
  test('a change of a long month leaves no scroll bar fading in and out', T, async (t) => {
    const screen = await startXvfb();
    t.after(() => screen.stop());
    const profile = useProfile(t);
    const env = { DISPLAY: screen.display };
    const app = await startedApp(t, { profile, env, until: BUDGET_VIEW });
    const date = await today(app);
    await seedBudget(app, {
      'kstv.txs': Array.from({ length: 40 }, (_, i) => ({ id: i + 1, amount: 5 + i, desc: `Wpis ${i + 1}`, date, type: 'expense' })),
    });
    await app.execute(() => localStorage.setItem('kstv.confirmDelete', 'false'));
    await waitForRows(app, (r) => r.length >= 20, 'the long month');
    const bar = await watchScrollBar(t, app, profile.env(env), '.history-card .history-list');
    const firstDelete = await app.execute(
      () => document.querySelector('.history-card button[aria-label^="Usuń wpis"]').getAttribute('aria-label'),
    );
    for (const button of ['Poprzedni miesiąc', 'Następny miesiąc', firstDelete]) {
      const seen = await bar.click(button);
      // Where the list's length changed, its bar may be drawn anew once.
      assert.ok(seen.count <= 1, `${button}: ${seen.summary}`);
    }
    assert.equal((await storedList(app, 'kstv.txs')).length, 39);
  });

  // The first frame after a switch to a long month may hold only the rows in view, the rest of
  // the page following a frame later: the view must never show a gap, and the list its final
  // length (the scroll bar its size), from that first frame on.
  test('a switch to a long month fills the view from the first frame and then shows every row in order', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const date = await today(app);
    const [y, m] = date.split('-').map(Number);
    const previous = `${m === 1 ? y - 1 : y}-${String(m === 1 ? 12 : m - 1).padStart(2, '0')}`;
    const month = (prefix, n, from) => Array.from({ length: n }, (_, i) => ({
      id: from + i, amount: 5 + i, desc: `${prefix} ${i + 1}`, date: `${prefix === 'Nowy' ? date.slice(0, 7) : previous}-15`,
      type: 'expense', tags: i % 2 ? ['Dom'] : [],
    }));
    await seedBudget(app, { 'kstv.txs': [...month('Nowy', 45, 1), ...month('Stary', 45, 1000)] });
    await waitForRows(app, (r) => r.length >= 20, 'the long month');

    // Runs in the page: clicks the button, records the list at the first frame and once settled.
    const switchMonth = (name, scrollTop) => new Promise((resolve) => {
      const list = document.querySelector('.history-card .history-list');
      list.scrollTop = scrollTop;
      const shot = () => {
        const rows = [...list.querySelectorAll('.history-item')];
        const last = rows[rows.length - 1];
        const top = list.getBoundingClientRect().top;
        return {
          rows: rows.map((r) => r.querySelector('.history-description').textContent),
          drawnTo: last ? last.getBoundingClientRect().bottom - top + list.scrollTop : 0,
          viewEnd: list.scrollTop + list.clientHeight,
          scrollTop: list.scrollTop,
          scrollHeight: list.scrollHeight,
          placeHolders: list.querySelectorAll('.history-rest').length,
        };
      };
      document.querySelector(`.month-navigation button[aria-label="${name}"]`).click();
      requestAnimationFrame(() => {
        const first = shot();
        setTimeout(() => resolve({ first, settled: shot() }), 1000);
      });
    });
    // One day for all: the history keeps their stored order.
    const expected = (prefix) => Array.from({ length: 20 }, (_, i) => `${prefix} ${i + 1}`);
    for (const [name, prefix, scrollTop] of [['Poprzedni miesiąc', 'Stary', 0], ['Następny miesiąc', 'Nowy', 300]]) {
      const { first, settled } = await app.execute(switchMonth, name, scrollTop);
      assert.deepEqual(settled.rows, expected(prefix), `${name}: the first page in date order`);
      assert.equal(settled.placeHolders, 0, `${name}: nothing left in place of rows`);
      assert.deepEqual(first.rows, settled.rows.slice(0, first.rows.length), `${name}: the first frame's rows lead the page`);
      assert.ok(first.drawnTo >= first.viewEnd, `${name}: rows drawn to ${first.drawnTo} px, the view ends at ${first.viewEnd} px`);
      assert.equal(first.scrollTop, settled.scrollTop, `${name}: the list does not move after the first frame`);
      assert.ok(Math.abs(first.scrollHeight - settled.scrollHeight) <= 4,
        `${name}: the list is ${first.scrollHeight} px long at first, ${settled.scrollHeight} px settled`);
    }
  });
});

describe('older category groups', () => {
  test('the group is tinted with the accent (border 40 %, background 8 %), not drawn as a list row', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const date = await today(app);
    await seedBudget(app, {
      'kstv.categories': [{ id: 9, name: 'Wakacje', initialAmount: 500, expenses: [{ id: 31, amount: 120, desc: 'Hotel', date }] }],
      'kstv.txs': [
        { id: 30, amount: 500, desc: 'Wakacje', date, type: 'income' },
        { id: 31, amount: 120, desc: 'Hotel', date, type: 'expense' },
        { id: 32, amount: 10, desc: 'Zwykły wpis', date, type: 'expense' },
      ],
    });
    await app.waitForElement('.history-card .category-income-group', { timeoutMs: 5000 });
    // The engine's own reading of the two mixes, from a probe beside the group.
    const looks = await app.execute(() => {
      const group = document.querySelector('.history-card .category-income-group');
      const row = document.querySelector('.history-card .history-item');
      const probe = document.createElement('div');
      probe.style.borderTop = '1px solid color-mix(in srgb, var(--accent) 40%, transparent)';
      probe.style.background = 'color-mix(in srgb, var(--accent) 8%, transparent)';
      group.parentElement.appendChild(probe);
      const style = (el) => {
        const cs = getComputedStyle(el);
        return { border: cs.borderTopColor, background: cs.backgroundColor };
      };
      const result = { group: style(group), expected: style(probe), row: style(row) };
      probe.remove();
      return result;
    });
    assert.deepEqual(looks.group, looks.expected, JSON.stringify(looks));
    assert.notEqual(looks.group.background, looks.row.background, 'the group stands apart from the history rows');
  });
});

describe('editing and deleting', () => {
  test('an expense edited to "+60" becomes an income and takes a related entry', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await seedBudget(app, {
      'kstv.txs': [{ id: 1, amount: 50, desc: 'Zakupy', date: await today(app), type: 'expense' }],
    });
    await waitForRows(app, (r) => r.length === 1, 'the seeded entry');

    await clickButton(app, 'Edytuj wpis Zakupy', '.history-card');
    await app.waitForElement('.edit-transaction-modal', { timeoutMs: 5000 });
    const amount = '.edit-transaction-modal input[aria-label="Kwota"]';
    assert.equal(await app.execute((css) => document.querySelector(css).value, amount), '-50');
    await typeInto(app, amount, '+60');
    const summary = await markElement(app, () => document.querySelector('.edit-transaction-modal details summary'));
    await app.click(summary);
    await typeInto(app, '.edit-transaction-modal input[aria-label="Kwota powiązanego wpisu"]', '10');
    await clickButton(app, 'Dodaj', '.edit-transaction-modal');
    await clickButton(app, 'Zapisz', '.edit-transaction-modal');
    assert.equal(await answerDialog(app), 'Zapisano zmiany.');

    const rows = await waitForRows(app, (r) => r.length === 1 && r[0].children.length === 1, 'the edited row');
    assert.match(rows[0].row, /^\+70\.00 zł\s*Zakupy/);
    assert.match(rows[0].children[0], /^\+10\.00 zł\s*Zwrot: Zakupy/);
    const stored = await storedList(app, 'kstv.txs');
    assert.deepEqual(
      stored.map((e) => [e.id === 1, e.amount, e.type, e.netAmount, e.parentTxId]),
      [
        [true, 60, 'income', 60, undefined],
        [false, 10, 'income', undefined, 1],
      ],
    );
  });

  test('the fields for a new related entry show their whole placeholders', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await seedBudget(app, {
      'kstv.txs': [{ id: 1, amount: 50, desc: 'Zakupy', date: await today(app), type: 'expense' }],
    });
    await waitForRows(app, (r) => r.length === 1, 'the seeded entry');
    await clickButton(app, 'Edytuj wpis Zakupy', '.history-card');
    const summary = await app.waitFor(
      () => markElement(app, () => document.querySelector('.edit-transaction-modal details summary')),
      { timeoutMs: 5000, message: 'the related section' },
    );
    await app.click(summary);
    const fields = await app.execute(() => {
      const ctx = document.createElement('canvas').getContext('2d');
      return ['Kwota powiązanego wpisu', 'Opis powiązanego wpisu'].map((name) => {
        const input = document.querySelector(`.edit-transaction-modal input[aria-label="${name}"]`);
        const style = getComputedStyle(input);
        ctx.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
        const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        return { placeholder: input.placeholder, text: Math.ceil(ctx.measureText(input.placeholder).width), room };
      });
    });
    assert.deepEqual(fields.map((f) => f.placeholder), ['Kwota, np. 10', 'Opis, np. Zwrot — opcjonalnie']);
    assert.deepEqual(fields.filter((f) => f.text > f.room), [], 'a placeholder needs more room than its field has');
  });

  test('the quick-description menu and its "Dodaj własny" box stay inside the edit dialog', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await seedBudget(app, {
      'kstv.txs': [{ id: 1, amount: 50, desc: 'Zakupy', date: await today(app), type: 'expense' }],
    });
    await waitForRows(app, (r) => r.length === 1, 'the seeded entry');
    await clickButton(app, 'Edytuj wpis Zakupy', '.history-card');
    await app.waitForElement('.edit-transaction-modal', { timeoutMs: 5000 });

    // Where a pop-up lies against the dialog card, which clips and scrolls what it holds.
    const within = (css) =>
      app.execute((sel) => {
        const card = document.querySelector('.edit-transaction-modal').getBoundingClientRect();
        const field = document.querySelector('.edit-transaction-modal .edit-description-picker').getBoundingClientRect();
        const popup = sel ? document.querySelector(sel) : null;
        const box = popup?.getBoundingClientRect();
        return {
          roomBelowField: card.bottom - field.bottom,
          top: box && Math.round(box.top - card.top),
          bottom: box && Math.round(card.bottom - box.bottom),
          height: box && Math.round(box.height),
          scrolls: popup ? popup.scrollHeight > popup.clientHeight : null,
        };
      }, css);
    // A menu of 320 px under the field would be cut off by the card.
    assert.ok((await within(null)).roomBelowField < 320, JSON.stringify(await within(null)));

    await clickButton(app, 'Wybierz zapisany opis', '.edit-transaction-modal');
    const menu = await within('.edit-transaction-modal .quick-description-menu');
    assert.ok(menu.top >= 0 && menu.bottom >= 0, `the menu lies inside the card: ${JSON.stringify(menu)}`);
    assert.ok(menu.height > 150 && menu.height <= 320, JSON.stringify(menu));
    assert.equal(menu.scrolls, true, 'the longer list scrolls inside the menu');

    await clickButton(app, 'Dodaj własny', '.edit-transaction-modal .quick-description-menu');
    const box = await within('.edit-transaction-modal .quick-description-popup');
    assert.ok(box.top >= 0 && box.bottom >= 0, `the box lies inside the card: ${JSON.stringify(box)}`);
    await typeInto(app, '.edit-transaction-modal .quick-description-popup input', 'Bilety PKP');
    await clickButton(app, 'Dalej', '.edit-transaction-modal .quick-description-popup');
    assert.equal(
      await app.execute(() => document.querySelector('.edit-transaction-modal .edit-description-picker input').value),
      'Bilety PKP',
    );
  });

  test('deleting asks first unless the confirmation setting is off', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const date = await today(app);
    await seedBudget(app, {
      'kstv.txs': [
        { id: 1, amount: 5, desc: 'Pierwszy', date, type: 'expense' },
        { id: 2, amount: 6, desc: 'Drugi', date, type: 'expense' },
        // Older data may hold two entries with one id; deleting one must leave the other.
        { id: 2, amount: 7, desc: 'Bliźniak', date, type: 'expense' },
      ],
    });
    await waitForRows(app, (r) => r.length === 3, 'the seeded entries');

    await clickButton(app, 'Usuń wpis Pierwszy', '.history-card');
    assert.equal(await answerDialog(app, 'Anuluj'), 'Czy na pewno chcesz usunąć ten wpis z historii?');
    assert.equal((await historyRows(app)).length, 3);
    await clickButton(app, 'Usuń wpis Pierwszy', '.history-card');
    await answerDialog(app, 'OK');
    await waitForRows(app, (r) => r.length === 2, 'two entries left');

    await app.execute(() => localStorage.setItem('kstv.confirmDelete', 'false'));
    await app.navigate(START_PAGE);
    await waitUntilUsable(app, { until: BUDGET_VIEW });
    await waitForRows(app, (r) => r.length === 2, 'after the reload');
    await clickButton(app, 'Usuń wpis Bliźniak', '.history-card');
    const rows = await waitForRows(app, (r) => r.length === 1, 'deleted without a question');
    assert.match(rows[0].row, /Drugi/);
    assert.equal(await app.execute(() => !!document.querySelector('.app-dialog')), false);
    assert.deepEqual(
      (await storedList(app, 'kstv.txs')).map((e) => e.desc),
      ['Drugi'],
    );
  });
});

describe('damaged stored data', () => {
  test('entries with a missing or text amount never break the history, the statistics or the tag page', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const date = await today(app);
    await seedBudget(app, {
      'kstv.txs': [
        { id: 1, desc: 'Bez kwoty', date, type: 'expense', tags: ['Jedzenie'] },
        { id: 2, amount: '30', desc: 'Kwota tekstem', date, type: 'expense', tags: ['Jedzenie'] },
        { id: 3, amount: 12.5, desc: 'Zwykły', date, type: 'income' },
      ],
    });
    const rows = await waitForRows(app, (r) => r.length === 3, 'the seeded entries');
    const text = rows.map((r) => r.row).join(' | ');
    assert.match(text, /-30\.00 zł/);
    assert.match(text, /\+12\.50 zł/);
    assert.doesNotMatch(text, /NaN|undefined/);
    await clickButton(app, 'Kategorie', 'aside.sidebar');
    await app.waitForPage(() => !!document.querySelector('.tag-figures'), { timeoutMs: 5000, message: 'the tag page' });
    assert.equal(await app.execute(() => document.querySelector('.error-overlay') === null), true);
    assert.doesNotMatch(await app.execute(() => document.body.textContent), /NaN/);
  });
});

describe('huge amounts', () => {
  test('entries of 1e308, and two whose sum overflows, neither freeze the start nor a new entry of 308 nines', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    const date = await today(app);
    await seedBudget(app, {
      'kstv.txs': [
        { id: 1, amount: 1e308, desc: 'Ogromny wydatek', date, type: 'expense', tags: ['Dom'] },
        { id: 2, amount: 1e308, desc: 'Przychód A', date, type: 'income', tags: ['Praca'] },
        { id: 3, amount: 1e308, desc: 'Przychód B', date, type: 'income', tags: ['Inne'] },
      ],
    });
    // The charts draw after the library loads; the page must still answer afterwards.
    await app.waitForPage(() => document.querySelectorAll('.month-bar-chart canvas, .pie-chart-canvas canvas').length === 3, {
      timeoutMs: 15000,
      message: 'the bar chart and both pies',
    });
    await waitForRows(app, (r) => r.length === 3, 'the seeded entries');
    const shares = () =>
      app.execute(() => [...document.querySelectorAll('.pie-legend-row')].map((row) => row.textContent.match(/\d+\.\d%/)[0]));
    assert.deepEqual(await shares(), ['50.0%', '50.0%', '100.0%'], 'the incomes split half and half, the expense is one slice');

    await typeInto(app, AMOUNT, '9'.repeat(308));
    await typeInto(app, DESCRIPTION, 'Dziewiątki');
    await clickButton(app, 'Dodaj wydatek', '.entry-form-card');
    const rows = await waitForRows(app, (r) => r.length === 4, 'the entry of 308 nines');
    assert.ok(rows.some((r) => /Dziewiątki/.test(r.row)), JSON.stringify(rows));
    await app.waitFor(async () => (await shares()).join() === '50.0%,50.0%,50.0%,50.0%', {
      timeoutMs: 5000,
      message: 'the new expense beside the old one in the expense pie',
    });

    await openView(app, 'Kategorie', '.tag-figures');
    assert.equal(await app.execute(() => document.querySelector('.error-overlay') === null), true);
  });
});

describe('tag page', () => {
  test('a tag is added, recoloured, moved, renamed and deleted, and the history follows', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: BUDGET_VIEW });
    await seedBudget(app, {
      'kstv.tags': [{ name: 'Auto', color: '#111111' }],
      'kstv.txs': [{ id: 1, amount: 9, desc: 'Espresso', date: await today(app), type: 'expense' }],
    });
    await clickButton(app, 'Kategorie', 'aside.sidebar');
    await app.waitForElement('.tag-manager', { timeoutMs: 5000 });

    await typeInto(app, '.tag-add-form input[placeholder="Nazwa kategorii"]', 'Kawa');
    await clickButton(app, 'Dodaj kategorię', '.tag-add-form');
    const userTags = async () => (await storedList(app, 'kstv.tags')).slice(18);
    await app.waitFor(async () => (await userTags()).length === 2, { timeoutMs: 5000, message: 'Kawa stored' });
    assert.deepEqual(await userTags(), [
      { name: 'Auto', color: '#111111' },
      { name: 'Kawa', color: '#df4949' },
    ]);

    await clickButton(app, 'Przenieś kategorię Kawa wyżej', '.tag-manager');
    await app.waitFor(async () => (await userTags())[0].name === 'Kawa', { timeoutMs: 5000, message: 'Kawa moved up' });

    await clickButton(app, 'Edytuj kategorię Kawa', '.tag-manager');
    await clickButton(app, 'Wybierz kolor 3', '.tag-card.is-editing');
    await clickButton(app, 'Zapisz zmiany', '.tag-card.is-editing');
    await app.waitFor(async () => (await userTags())[0].color === '#a049df', { timeoutMs: 5000, message: 'recoloured' });

    // Tag the entry in the edit dialog, then rename the tag and see the chip follow.
    await clickButton(app, 'Pulpit', 'aside.sidebar');
    await waitUntilUsable(app, { until: BUDGET_VIEW });
    await clickButton(app, 'Edytuj wpis Espresso', '.history-card');
    await clickButton(app, 'Wybierz kategorię', '.edit-transaction-modal');
    await clickButton(app, 'Kawa', '.edit-transaction-modal [role="listbox"]');
    // The menu stays open after a choice; a press elsewhere in the dialog closes it.
    await app.click(await app.find('#edit-entry-dialog-title'));
    await app.waitForPage(() => !document.querySelector('.edit-transaction-modal [role="listbox"]'), { timeoutMs: 5000 });
    await clickButton(app, 'Zapisz', '.edit-transaction-modal');
    await answerDialog(app);
    await waitForRows(app, (r) => r.length === 1 && /Kawa/.test(r[0].row), 'the chip Kawa');

    await clickButton(app, 'Kategorie', 'aside.sidebar');
    await clickButton(app, 'Edytuj kategorię Kawa', '.tag-manager');
    await typeInto(app, '.tag-card.is-editing input[aria-label="Nazwa kategorii"]', 'Herbata');
    await clickButton(app, 'Zapisz zmiany', '.tag-card.is-editing');
    await app.waitFor(async () => (await userTags())[0].name === 'Herbata', { timeoutMs: 5000, message: 'renamed' });
    assert.deepEqual((await storedList(app, 'kstv.txs'))[0].tags, ['Herbata']);

    await clickButton(app, 'Usuń kategorię Herbata', '.tag-manager');
    assert.equal(await answerDialog(app), 'Usunąć kategorię \u201EHerbata\u201D i usunąć jej przypisania?');
    await app.waitFor(async () => (await userTags()).length === 1, { timeoutMs: 5000, message: 'deleted' });
    assert.equal((await storedList(app, 'kstv.txs'))[0].tags, undefined);

    await clickButton(app, 'Pulpit', 'aside.sidebar');
    await waitUntilUsable(app, { until: BUDGET_VIEW });
    const rows = await waitForRows(app, (r) => r.length === 1, 'the history');
    assert.doesNotMatch(rows[0].row, /Herbata|Kawa/);
  });
});
