// End-to-end tests of what a screen reader and the keyboard meet: axe-core, injected into the
// real app, audits every view and dialog with data; the scroll areas and the about dialog are
// then used with real key presses through the X server into the app's window.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { SIDEBAR_VIEWS, clickButton, openView, seedBudget, startedApp } from './lib/app.mjs';
import { ensureOwnDisplay, repoRoot, sleep, useProfile } from './lib/harness.mjs';

await ensureOwnDisplay();

const T = { timeout: 150_000 };
const AXE_SOURCE = fs.readFileSync(path.join(repoRoot, 'web', 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');

// What the audit accepts, by rule and element: each is the design as the app is meant to be.
const ACCEPTED = [
  ['color-contrast', '.nav-section-title', "the sidebar's section titles keep the design's dim grey"],
  ['color-contrast', '.sidebar-version', "the sidebar's version line keeps the design's dim grey"],
  ['color-contrast', '.tag-card-title, .tag-card-title *', "a tag card's title is drawn in the tag's own colour, whatever it is"],
  ['label-content-name-mismatch', 'button[aria-label="Wybierz aktywne konto"]', 'the budget selector is named for what it does, its caption is the budget'],
  ['label-content-name-mismatch', 'button[aria-label="Filtruj typ wpisu"]', 'the type filter is named for what it does, its caption is the type'],
  ['label-content-name-mismatch', 'button[aria-label="Budżet docelowy"]', "the transfer's target menu is named for what it holds, its caption is the budget"],
  ['label-content-name-mismatch', 'button[aria-label="Wybierz cel do śledzenia statystyk"]', 'the goal statistics menu is named for what it does, its caption is the goal'],
  ['label-content-name-mismatch', 'button[aria-label="Wybierz kategorię"]', "the tag picker is named for what it does, its caption is the chosen tags"],
  ['aria-required-children', '.tag-multi-select-menu[role="listbox"]', 'the tag picker\'s list holds the button "Wyczyść tagi" beside its options'],
  ['nested-interactive', '.date-wrap[role="button"]', "the short date field is one button that opens the calendar, its text box inside it is read-only"],
  ['aria-allowed-role', 'form[role="dialog"]', "the transfer dialog's form is the dialog itself"],
];

// The rules behind what the app was audited for, on top of axe-core's default set.
const EXTRA_RULES = { 'label-content-name-mismatch': { enabled: true } };

async function injectAxe(app) {
  await app.execute(`${AXE_SOURCE}\n;return typeof window.axe === 'object';`);
}

// Violations of the page as it is now, less the accepted ones: "rule: element (html)" texts.
// The accepted ones met are counted in `seen`, by their place in ACCEPTED.
async function audit(app, where, seen) {
  // Colours are judged once menus and labels have finished fading in.
  await app.waitForPage(() => document.getAnimations().every((a) =>
    a.playState !== 'running' || a.effect?.getComputedTiming().iterations === Infinity), { timeoutMs: 5000, message: 'animations over' });
  const found = await app.evaluate(async (rules, accepted) => {
    const result = await window.axe.run(document, { rules, resultTypes: ['violations'] });
    const faults = [];
    const met = [];
    for (const v of result.violations) {
      for (const node of v.nodes) {
        const el = document.querySelector(node.target[0]);
        const at = el ? accepted.findIndex(([rule, css]) => rule === v.id && el.matches(css)) : -1;
        if (at < 0) faults.push(`${v.id}: ${node.target.join(' ')} (${node.html.slice(0, 140)})`);
        else met.push(at);
      }
    }
    return { faults, met };
  }, EXTRA_RULES, ACCEPTED.map(([rule, css]) => [rule, css]));
  for (const at of found.met) seen[at] = (seen[at] ?? 0) + 1;
  return found.faults.map((f) => `${where}: ${f}`);
}

function monthDay(d) {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
}

// This month's entries under six tags each way (both pie legends overflow), taxed incomes at
// every preset rate and two of the user's own (the annual report's rates list overflows), a goal,
// a recurring item, a saved description and a second budget for transfers.
async function seedData(app) {
  await seedBudget(app, (prefix, days) => {
    const id = localStorage.getItem('kstv.activeAccount') || 'default';
    const put = (key, value) => localStorage.setItem(`${prefix}${id}:${key}`, JSON.stringify(value));
    const tags = ['Dom', 'Jedzenie', 'Transport', 'Rozrywka', 'Zakupy', 'Rachunki'];
    const rates = [23, 8, 5, 0, 12, 32, 19, 4, 7, 15];
    const entries = tags.flatMap((tag, i) => [
      { id: 1000 + 2 * i, amount: 40 + i, desc: `Zakup ${i}`, date: days[0], addedDate: days[0], type: 'expense', tags: [tag] },
      { id: 1001 + 2 * i, amount: 90 + i, desc: `Wpływ ${i}`, date: days[0], addedDate: days[0], type: 'income', tags: [tag] },
    ]);
    const taxes = rates.map((rate, i) => ({ id: 2000 + 2 * i, gross: 100 + i, rate, desc: `Faktura ${i}`, date: days[1], addedDate: days[1], linkedTxId: 2001 + 2 * i }));
    for (const tax of taxes) {
      entries.push({ id: tax.linkedTxId, amount: tax.gross, netAmount: tax.gross - (tax.gross * tax.rate) / 100, desc: tax.desc, date: tax.date, addedDate: tax.date, type: 'income', linkedTaxId: tax.id });
    }
    put('kstv.txs', entries);
    put('kstv.tax.txs', taxes);
    put('kstv.goals', [{ id: 7, name: 'Wakacje', targetAmount: 1000, currentAmount: 0, deadline: '2099-12-31', createdAt: '2026-01-01', color: '#8B5CF6' }]);
    put('kstv.recurring_expenses', [{ id: 70, name: 'Czynsz', desc: 'Czynsz', amount: 1500, type: 'expense', dayOfMonth: 28, nextDueDate: '2099-01-28', createdAt: '2026-01-01' }]);
    put('desc_custom_presets', [{ desc: 'Paliwo', lastAmount: 250, lastType: 'expense' }]);
    const accounts = JSON.parse(localStorage.getItem('kstv.accounts'));
    accounts.push({ id: 'drugi', name: 'Drugi', createdAt: new Date().toISOString() });
    localStorage.setItem('kstv.accounts', JSON.stringify(accounts));
  }, { arg: [monthDay(1), monthDay(2)], until: '.history-card .history-item' });
}

// What each view needs drawn before it is audited (charts arrive a moment after the view).
const VIEW_READY = {
  Pulpit: '.month-bar-chart canvas',
  'Raport roczny': '.summary-rate-row',
  'Transakcje z podatkiem': '.month-bar-chart canvas',
  Cykliczne: '.recurring-sums-chart canvas',
  'Cele oszczędnościowe': '.goal-card',
  Kategorie: '.tag-card',
};

async function openDialog(app, [label, scope], css) {
  await clickButton(app, label, scope);
  await app.waitForPage((sel) => !!document.querySelector(sel), { args: [css], timeoutMs: 5000, message: css });
}

async function closeDialog(app, label, css) {
  await clickButton(app, label, css);
  await app.waitForPage((sel) => !document.querySelector(sel), { args: [css], timeoutMs: 5000, message: `${css} closed` });
}

async function press(app, keys) {
  assert.ok(app.pressKey(keys), `the key ${keys} into the app's window`);
  // The key goes through the X server and GTK before the page sees it; a scroll by keys is animated.
  await sleep(250);
}

describe('accessibility', () => {
  test('axe-core finds nothing beyond the accepted exceptions on any view or dialog', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: '.history-card' });
    await seedData(app);
    await injectAxe(app);
    const faults = [];
    const seen = [];

    for (const [label, title] of SIDEBAR_VIEWS) {
      await clickButton(app, label, 'aside.sidebar');
      await app.waitForPage((text, css) => document.querySelector('.workspace-topbar h1')?.textContent === text
        && document.querySelector('.workspace-content')?.children.length > 0
        && (!css || !!document.querySelector(css)), { args: [title, VIEW_READY[label] ?? null], timeoutMs: 8000, message: `the view ${label}` });
      faults.push(...(await audit(app, label, seen)));
    }

    // The sidebar expanded, with its section titles and version line, over the tag cards; then the
    // purple theme.
    await clickButton(app, 'Rozwiń menu', '.workspace-topbar');
    await app.waitForPage(() => getComputedStyle(document.querySelector('.sidebar-version')).visibility === 'visible', { timeoutMs: 5000 });
    await openView(app, 'Kategorie', '.tag-card');
    faults.push(...(await audit(app, 'Kategorie, menu rozwinięte', seen)));
    await openView(app, 'Ustawienia', '#settings-reports');
    await clickButton(app, 'Fioletowy', '.workspace-content');
    await app.waitForPage(() => document.documentElement.getAttribute('data-theme') === 'purple', { timeoutMs: 5000 });
    for (const [label, marker] of [['Pulpit', '.month-bar-chart canvas'], ['Kategorie', '.tag-card']]) {
      await openView(app, label, marker);
      faults.push(...(await audit(app, `${label}, motyw fioletowy`, seen)));
    }

    // The dialogs, over the views they open from.
    await clickButton(app, 'O aplikacji', 'aside.sidebar');
    await app.waitForPage(() => !!document.querySelector('[role="dialog"][aria-modal="true"] img[alt="Logo Kestavo"]'), { timeoutMs: 5000 });
    faults.push(...(await audit(app, 'O aplikacji', seen)));
    await closeDialog(app, 'Zamknij', '[role="dialog"][aria-modal="true"]');

    await openView(app, 'Kopie zapasowe', '.backup-page');
    await openDialog(app, ['Ustawienia', '.backup-page'], '.fixed.inset-0:has([aria-label="Ustawienia kopii"])');
    faults.push(...(await audit(app, 'ustawienia kopii', seen)));
    await closeDialog(app, 'Anuluj', '.fixed.inset-0:has([aria-label="Ustawienia kopii"])');

    await openView(app, 'Pulpit', '.history-card .history-item');
    const dialogs = [
      ['przelew', ['Przelej między budżetami', '.entry-form-card'], '.transfer-dialog-backdrop', 'Anuluj'],
      ['edycja wpisu', ['Edytuj wpis Zakup 0', '.history-card'], '.edit-transaction-modal', 'Anuluj'],
      ['wybór celu', ['Dodaj do celu', '.entry-form-card'], '.goal-picker-overlay', 'Anuluj'],
      ['pytanie o usunięcie', ['Usuń wpis Zakup 0', '.history-card'], '.app-dialog', 'Anuluj'],
    ];
    for (const [what, opener, css, closer] of dialogs) {
      await openDialog(app, opener, css);
      faults.push(...(await audit(app, what, seen)));
      await closeDialog(app, closer, css);
    }
    await clickButton(app, 'Wybierz zapisany opis', '.entry-form-card');
    await openDialog(app, ['Edytuj nazwę opisu', '.entry-form-card .quick-description-menu'], '.preset-dialog-backdrop');
    faults.push(...(await audit(app, 'zapisany opis', seen)));
    await closeDialog(app, 'Anuluj', '.preset-dialog-backdrop');

    // An open tag picker and an open menu.
    await clickButton(app, 'Wybierz kategorię', '.entry-form-card');
    await app.waitForElement('.entry-form-card .tag-multi-select-menu', { timeoutMs: 5000 });
    faults.push(...(await audit(app, 'wybór kategorii', seen)));
    await clickButton(app, 'Wybierz kategorię', '.entry-form-card');
    await openView(app, 'Ustawienia', '#settings-reports');
    await app.click(await app.find('#settings-reports .pdf-controls button[aria-haspopup]'));
    await app.waitForElement('#settings-reports [role="listbox"]', { timeoutMs: 5000 });
    faults.push(...(await audit(app, 'menu zakresu', seen)));

    t.diagnostic(`accepted: ${ACCEPTED.map(([rule, css], i) => `${rule} ${css} ×${seen[i] ?? 0}`).join('; ')}`);
    assert.deepEqual(faults, []);
  });

  test('the scroll areas are reached with Tab and scrolled with keys; Escape leaves the about dialog open', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: '.history-card' });
    await seedData(app);

    // Focuses the last control before `css` in the document, then presses Tab once, PageDown
    // and an arrow up: where the focus went, its name, and the area's scroll after each key.
    const byKeys = async (css) => {
      const before = await app.execute((sel) => {
        const area = document.querySelector(sel);
        if (!area || area.scrollHeight <= area.clientHeight) return null;
        area.scrollTop = 0;
        const tabbable = [...document.querySelectorAll('a[href], button, input, select, textarea, [tabindex]')].filter((el) =>
          el.tabIndex >= 0 && !el.disabled && el.getClientRects().length > 0 && !area.contains(el)
          && (el.compareDocumentPosition(area) & Node.DOCUMENT_POSITION_FOLLOWING));
        tabbable.at(-1).focus();
        return true;
      }, css);
      assert.ok(before, `${css} overflows`);
      const state = () => app.execute((sel) => {
        const area = document.querySelector(sel);
        const el = document.activeElement;
        const name = el.getAttribute('aria-label') || (el.getAttribute('aria-labelledby') && document.getElementById(el.getAttribute('aria-labelledby'))?.textContent) || '';
        return { inside: area.contains(el), name, scrollTop: Math.round(area.scrollTop) };
      }, css);
      await press(app, 'Tab');
      const reached = await state();
      await press(app, 'Next');
      await sleep(300);
      const paged = await state();
      await press(app, 'Up');
      await sleep(300);
      const up = await state();
      return { inside: reached.inside, named: reached.name !== '', paged: paged.scrollTop > 0, up: up.scrollTop < paged.scrollTop };
    };
    const expected = { inside: true, named: true, paged: true, up: true };
    const results = {};
    await app.waitForElement('.dashboard-pie-panels .pie-legend-row', { timeoutMs: 8000 });
    results.legend = await byKeys('.dashboard-pie-panels > :nth-child(2) .pie-legend');
    await openView(app, 'Raport roczny', '.summary-rate-row');
    results.rates = await byKeys('.summary-rates-list');
    await openView(app, 'Dziennik zmian', '.workspace-content article');
    results.changelog = await byKeys('main.main-area');

    // The about dialog, opened with Enter: named by its heading, and Escape keeps it open.
    await app.execute(() => [...document.querySelectorAll('aside.sidebar button')].find((b) => b.textContent.trim() === 'O aplikacji').focus());
    await press(app, 'Return');
    await app.waitForElement('[role="dialog"][aria-modal="true"]', { timeoutMs: 5000 });
    await press(app, 'Escape');
    results.about = await app.execute(() => {
      const dialog = document.querySelector('[role="dialog"][aria-modal="true"]');
      const labelledBy = dialog?.getAttribute('aria-labelledby');
      return { open: !!dialog, name: labelledBy ? document.getElementById(labelledBy)?.textContent : null, focusInside: !!dialog?.contains(document.activeElement) };
    });

    assert.deepEqual(results, {
      legend: expected,
      rates: expected,
      changelog: expected,
      about: { open: true, name: 'Kestavo', focusInside: true },
    });
  });
});
