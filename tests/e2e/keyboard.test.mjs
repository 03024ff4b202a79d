// End-to-end tests of the dialogs with the keyboard alone: real key presses through the X server
// into the app's window (WebKitGTK sends Shift+Tab as ISO_Left_Tab, which pages see with the key
// "Unidentified"), never events made up in the page.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { clickButton, markElement, openView, seedBudget, startedApp, storedList } from './lib/app.mjs';
import { ensureOwnDisplay, sleep, useProfile } from './lib/harness.mjs';

await ensureOwnDisplay();

const T = { timeout: 150_000 };

function todayIso(app) {
  return app.execute(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  });
}

// Where the focus is: the dialog that holds it ('message', 'edit' or 'page') and the control.
function focusNow(app) {
  return app.execute(() => {
    const el = document.activeElement;
    const where = el?.closest('.app-dialog-backdrop') ? 'message' : el?.closest('.edit-transaction-modal') ? 'edit' : 'page';
    const name = el ? el.getAttribute('aria-label') || el.textContent.trim() || el.getAttribute('placeholder') || el.tagName : '';
    return { where, name: name.slice(0, 40) };
  });
}

async function press(app, keys) {
  assert.ok(app.pressKey(keys), `the key ${keys} into the app's window`);
  // The key goes through the X server and GTK before the page sees it.
  await sleep(120);
}

// Presses `keys` `times` times; the focus after each press.
async function walk(app, keys, times) {
  const seen = [];
  for (let i = 0; i < times; i++) {
    await press(app, keys);
    seen.push(await focusNow(app));
  }
  return seen;
}

async function focusButton(app, label, scope) {
  const el = await markElement(
    app,
    (text, css) => [...document.querySelectorAll(`${css} button`)].find((b) => b.getAttribute('aria-label') === text || b.textContent.trim() === text),
    label,
    scope,
  );
  assert.ok(el, `button ${label}`);
  await app.execute(() => document.querySelector('[data-e2e-target="1"]').focus());
}

describe('dialogs and the keyboard', () => {
  test('a delete question takes the focus on "Anuluj", keeps Tab inside, and a repeated Enter deletes nothing', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: '.history-card' });
    const date = await todayIso(app);
    await seedBudget(app, {
      'kstv.txs': [
        { id: 1, amount: 50, desc: 'Zakupy', date, type: 'expense' },
        { id: 2, amount: 5, desc: 'Kawa', date, type: 'expense' },
      ],
    }, { until: '.history-card .history-item' });

    await focusButton(app, 'Usuń wpis Zakupy', '.history-card');
    await press(app, 'Return');
    await app.waitForPage(() => !!document.querySelector('.app-dialog'), { timeoutMs: 5000, message: 'the question' });
    assert.deepEqual(await focusNow(app), { where: 'message', name: 'Anuluj' });
    // The page behind cannot be reached.
    assert.equal(await app.execute(() => !!document.querySelector('.history-card')?.closest('[inert]')), true);

    const forward = await walk(app, 'Tab', 5);
    assert.deepEqual(forward.map((f) => `${f.where}:${f.name}`), ['message:OK', 'message:Anuluj', 'message:OK', 'message:Anuluj', 'message:OK']);
    const back = await walk(app, 'shift+Tab', 5);
    assert.deepEqual(back.map((f) => `${f.where}:${f.name}`), ['message:Anuluj', 'message:OK', 'message:Anuluj', 'message:OK', 'message:Anuluj']);

    // Enter acts on "Anuluj"; the focus is back on the row's button, where the next Enter asks again.
    const afterEnter = [];
    for (let i = 0; i < 6; i++) {
      await press(app, 'Return');
      afterEnter.push(await app.execute(() => !!document.querySelector('.app-dialog')));
    }
    assert.deepEqual(afterEnter, [false, true, false, true, false, true]);
    assert.deepEqual(await focusNow(app), { where: 'message', name: 'Anuluj' });
    await press(app, 'Return');
    assert.deepEqual(await focusNow(app), { where: 'page', name: 'Usuń wpis Zakupy' });
    assert.equal(await app.execute(() => !!document.querySelector('.history-card')?.closest('[inert]')), false);
    assert.deepEqual((await storedList(app, 'kstv.txs')).map((e) => e.desc), ['Zakupy', 'Kawa']);
  });

  test('every other dialog takes the focus, keeps Tab and Shift+Tab inside and gives the focus back', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: '.history-card' });
    await seedBudget(app, (prefix) => {
      const accounts = JSON.parse(localStorage.getItem('kstv.accounts'));
      accounts.push({ id: 'drugi', name: 'Drugi', createdAt: new Date().toISOString() });
      localStorage.setItem('kstv.accounts', JSON.stringify(accounts));
      localStorage.setItem(`${prefix}default:desc_custom_presets`, JSON.stringify([{ desc: 'Paliwo', lastAmount: 250, lastType: 'expense' }]));
    }, { until: '.transfer-button' });

    const inDialog = (css) => app.execute((sel) => {
      const el = document.activeElement;
      const name = el.getAttribute('aria-label') || el.closest('label')?.textContent.trim() || el.textContent.trim() || el.tagName;
      return { inside: !!el.closest(sel), name: name.slice(0, 40) };
    }, css);
    // [dialog, how it opens: the button focused and Enter pressed, its element, the control it starts on, how it closes]
    const cases = [
      ['about', ['O aplikacji', 'aside.sidebar'], '[role="dialog"][aria-modal="true"]', 'Zamknij', 'Zamknij'],
      ['transfer', ['Przelej między budżetami', '.entry-form-card'], '.transfer-dialog-backdrop', 'Budżet docelowy', 'Anuluj'],
      ['goal picker', ['Dodaj do celu', '.entry-form-card'], '.goal-picker-overlay', 'Anuluj', 'Anuluj'],
      ['saved description', null, '.preset-dialog-backdrop', 'Kwota opisu', 'Anuluj'],
      ['backup question', null, '.fixed.inset-0:has([aria-label="Usunąć kopię?"])', 'Anuluj', 'Anuluj'],
      ['backup settings', ['Ustawienia', '.backup-page'], '.fixed.inset-0:has([aria-label="Ustawienia kopii"])', 'Backup przy starcie (max raz na 24h)', 'Anuluj'],
    ];
    const results = {};
    for (const [what, opener, css, first, closer] of cases) {
      let openerName;
      if (what === 'saved description') {
        await clickButton(app, 'Wybierz zapisany opis', '.entry-form-card');
        await focusButton(app, 'Edytuj nazwę opisu', '.entry-form-card .quick-description-menu');
        // The menu item closes with its menu: the focus goes to the first control beside it.
        openerName = 'Opis';
      } else if (what === 'backup question') {
        await clickButton(app, 'Kopie zapasowe', 'aside.sidebar');
        const trash = await app.waitFor(() => app.execute(() =>
          [...document.querySelectorAll('.backup-table button')].find((b) => b.getAttribute('aria-label')?.startsWith('Usuń kopię'))?.getAttribute('aria-label')),
        { timeoutMs: 10000, message: 'a restore point to delete' });
        await focusButton(app, trash, '.backup-table');
        openerName = trash;
      } else {
        await focusButton(app, ...opener);
        openerName = opener[0];
      }
      await press(app, 'Return');
      await app.waitForPage((sel) => !!document.querySelector(sel), { args: [css], timeoutMs: 5000, message: what });
      const start = await inDialog(css);
      const walked = [];
      for (const keys of ['Tab', 'shift+Tab']) {
        for (let i = 0; i < 8; i++) {
          await press(app, keys);
          walked.push(await inDialog(css));
        }
      }
      await clickButton(app, closer, css);
      await app.waitForPage((sel) => !document.querySelector(sel), { args: [css], timeoutMs: 5000, message: `${what} closed` });
      const back = await app.execute(() => {
        const el = document.activeElement;
        return el.getAttribute('aria-label') || el.getAttribute('placeholder') || el.textContent.trim();
      });
      results[what] = {
        start: start.inside ? start.name : `outside: ${start.name}`,
        left: walked.filter((w) => !w.inside).map((w) => w.name),
        back: back === openerName || `${back} (not ${openerName})`,
      };
    }
    const expected = Object.fromEntries(cases.map(([what, , , first]) => [what, { start: first, left: [], back: true }]));
    assert.deepEqual(results, expected);
  });

  test('the entry edit dialog keeps Tab and Shift+Tab inside, and a message over it holds the focus alone', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: '.history-card' });
    await seedBudget(app, {
      'kstv.txs': [{ id: 1, amount: 50, desc: 'Zakupy', date: await todayIso(app), type: 'expense' }],
    }, { until: '.history-card .history-item' });

    await focusButton(app, 'Edytuj wpis Zakupy', '.history-card');
    await press(app, 'Return');
    await app.waitForElement('.edit-transaction-modal', { timeoutMs: 5000 });
    await app.waitForPage(() => document.activeElement?.getAttribute('aria-label') === 'Kwota', {
      timeoutMs: 5000, message: 'the amount field focused',
    });

    // More presses than the dialog has controls: the focus never leaves it.
    const back = await walk(app, 'shift+Tab', 14);
    assert.deepEqual(back.filter((f) => f.where !== 'edit'), [], JSON.stringify(back));
    const forward = await walk(app, 'Tab', 14);
    assert.deepEqual(forward.filter((f) => f.where !== 'edit'), [], JSON.stringify(forward));
    // Escape keeps the dialog open.
    await press(app, 'Escape');
    assert.equal(await app.execute(() => !!document.querySelector('.edit-transaction-modal')), true);

    // A bad series raises a message over the dialog: it takes the focus, Tab stays in it, and
    // "OK" gives the focus back to the dialog's button.
    const summary = await markElement(app, () => document.querySelector('.edit-transaction-modal details summary'));
    await app.click(summary);
    const series = await app.waitForElement('.edit-transaction-modal input[aria-label="Seria kwot powiązanych wpisów"]');
    await app.sendKeys(series, '2-5');
    await focusButton(app, 'Dodaj serię', '.edit-transaction-modal');
    await press(app, 'Return');
    await app.waitForPage(() => !!document.querySelector('.app-dialog'), { timeoutMs: 5000, message: 'the message' });
    assert.deepEqual(await focusNow(app), { where: 'message', name: 'OK' });
    const inMessage = [...(await walk(app, 'Tab', 3)), ...(await walk(app, 'shift+Tab', 3))];
    assert.deepEqual(inMessage.map((f) => `${f.where}:${f.name}`), Array(6).fill('message:OK'));
    await press(app, 'Return');
    assert.equal(await app.execute(() => !!document.querySelector('.app-dialog')), false);
    assert.deepEqual(await focusNow(app), { where: 'edit', name: 'Dodaj serię' });

    await clickButton(app, 'Anuluj', '.edit-transaction-modal');
    await app.waitForPage(() => !document.querySelector('.edit-transaction-modal'), { timeoutMs: 5000 });
    assert.deepEqual(await focusNow(app), { where: 'page', name: 'Edytuj wpis Zakupy' });
  });

  test('the focus comes back to where the user was, and a field that opens for typing takes it', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: '.history-card' });
    const date = await todayIso(app);
    await seedBudget(app, {
      'kstv.txs': [
        { id: 1, amount: 50, desc: 'Zakupy', date, type: 'expense' },
        { id: 2, amount: 5, desc: 'Kawa', date, type: 'expense' },
      ],
      'kstv.tags': [{ name: 'Auto', color: '#111111' }],
      'kstv.goals': [{ id: 7, name: 'Wakacje', targetAmount: 1000, currentAmount: 0, deadline: '2099-12-31', createdAt: '2026-01-01', color: '#8B5CF6' }],
    }, { until: '.history-card .history-item' });
    const results = {};

    // The edit dialog saved, then "OK" on its message: back on the edited row.
    await focusButton(app, 'Edytuj wpis Zakupy', '.history-card');
    await press(app, 'Return');
    await app.waitForPage(() => document.activeElement?.getAttribute('aria-label') === 'Kwota', { timeoutMs: 5000, message: 'the amount field' });
    for (const key of ['End', 'BackSpace', 'BackSpace', '6', '0']) await press(app, key);
    await focusButton(app, 'Zapisz', '.edit-transaction-modal');
    await press(app, 'Return');
    await app.waitForPage(() => document.querySelector('.app-dialog')?.textContent.includes('Zapisano zmiany.'), { timeoutMs: 5000, message: 'the message' });
    await press(app, 'Return');
    await app.waitForPage(() => !document.querySelector('.app-dialog'), { timeoutMs: 5000, message: 'the message closed' });
    results.saved = await focusNow(app);
    results.amount = (await storedList(app, 'kstv.txs')).find((e) => e.id === 1).amount;

    // The tag picker: Tab into its menu, Escape closes it with the focus on the picker.
    await focusButton(app, 'Wybierz kategorię', '.entry-form-card');
    await press(app, 'Return');
    await app.waitForElement('.entry-form-card .tag-multi-select-menu', { timeoutMs: 5000 });
    await press(app, 'Tab');
    results.inMenu = await focusNow(app);
    await press(app, 'Escape');
    results.pickerClosed = await app.execute(() => !document.querySelector('.tag-multi-select-menu'));
    results.afterEscape = await focusNow(app);

    // "Zasil cel": the amount field takes the focus and the typed digits; "Dodaj" gives it back.
    await openView(app, 'Cele oszczędnościowe', '.goal-card');
    await focusButton(app, 'Zasil cel', '.goal-card');
    await press(app, 'Return');
    await app.waitForElement('.goal-card input[placeholder="Kwota do dodania"]', { timeoutMs: 5000 });
    for (const key of ['1', '2']) await press(app, key);
    results.fundText = await app.execute(() => document.querySelector('.goal-card input[placeholder="Kwota do dodania"]').value);
    await press(app, 'Tab');
    await press(app, 'Return');
    results.afterFund = await focusNow(app);
    results.funded = (await storedList(app, 'kstv.goals'))[0].currentAmount;

    // A tag's pencil: the name field takes the focus; "Anuluj" gives it back to the pencil.
    await openView(app, 'Kategorie', '.tag-manager');
    await focusButton(app, 'Edytuj kategorię Auto', '.tag-manager');
    await press(app, 'Return');
    await app.waitForElement('.tag-card.is-editing', { timeoutMs: 5000 });
    results.editing = await focusNow(app);
    await focusButton(app, 'Anuluj', '.tag-card.is-editing');
    await press(app, 'Return');
    results.afterTagEdit = await focusNow(app);

    assert.deepEqual(results, {
      saved: { where: 'page', name: 'Edytuj wpis Zakupy' },
      amount: 60,
      inMenu: { where: 'page', name: 'Wyczyść tagi' },
      pickerClosed: true,
      afterEscape: { where: 'page', name: 'Wybierz kategorię' },
      fundText: '12',
      afterFund: { where: 'page', name: 'Zasil cel' },
      funded: 12,
      editing: { where: 'page', name: 'Nazwa kategorii' },
      afterTagEdit: { where: 'page', name: 'Edytuj kategorię Auto' },
    });
  });
});
