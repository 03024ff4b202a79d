// End-to-end checks of what a person sees with 8-digit sums, at the window sizes of layout.test.mjs
// (1640×930 on a large screen, the whole screen of 1366×768 and 1280×720), with the sidebar
// collapsed and expanded: every amount stays whole on one line with its "zł", inside its card and
// inside every box that clips it, never below the stated size floor; a zero expense figure keeps
// its "-"; the backup page's dialogs cover the sidebar and a click there cancels them; the goal
// edit card's date fields line up and a new goal search shows its results from the top; the
// restore-point table shows at least the first 16 characters of each name.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { clickButton, markButton, seedBudget, startedApp, typeInto } from './lib/app.mjs';
import { outDir, sleep, startXvfb, useProfile } from './lib/harness.mjs';
import { readPng } from './lib/png.mjs';

const T = { timeout: 480_000 };

const SIZES = [
  { screen: [1920, 1080], inner: [1640, 930] },
  { screen: [1366, 768], inner: [1366, 768] },
  { screen: [1280, 720], inner: [1280, 720] },
];

// The smallest size an amount is drawn at (the annual report's figures shrink to it at most).
const MONEY_FLOOR_PX = 12;

async function appOnScreen(t, [width, height]) {
  const xvfb = await startXvfb({ width, height });
  t.after(() => xvfb.stop());
  const profile = useProfile(t);
  return startedApp(t, { profile, env: { DISPLAY: xvfb.display } });
}

// This month: a taxed income of 99999899.99 at 23 %, one of 100.00 at 0 %, a plain income and an
// expense, all tagged "Dom": income 99999999.98, expenses 88888888.88, gross 99999999.99. Goals,
// recurring items and restore points enough for their lists to scroll.
async function seedLargeSums(app) {
  await seedBudget(app, () => {
    const id = localStorage.getItem('kstv.activeAccount') || 'default';
    const put = (key, value) => localStorage.setItem(`__kestavo_account__:${id}:${key}`, JSON.stringify(value));
    const now = new Date();
    const day = (d) => `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
    const entry = (fields) => ({ date: day(2), addedDate: day(2), tags: ['Dom'], ...fields });
    put('kstv.txs', [
      entry({ id: 11, amount: 99999899.99, netAmount: 76999922.9923, desc: 'Faktura duża', type: 'income', linkedTaxId: 10 }),
      entry({ id: 21, amount: 100, netAmount: 100, desc: 'Faktura zerowa', type: 'income', linkedTaxId: 20 }),
      entry({ id: 30, amount: 22999976.99, desc: 'Premia', type: 'income' }),
      entry({ id: 31, amount: 88888888.88, desc: 'Dom nad morzem', type: 'expense', linkedGoalId: 49 }),
    ]);
    put('kstv.tax.txs', [
      { id: 10, gross: 99999899.99, rate: 23, desc: 'Faktura duża', date: day(2), addedDate: day(2), linkedTxId: 11 },
      { id: 20, gross: 100, rate: 0, desc: 'Faktura zerowa', date: day(2), addedDate: day(2), linkedTxId: 21 },
    ]);
    put('kstv.goals', [
      { id: 49, name: 'Dom nad morzem', targetAmount: 99999000, currentAmount: 88888888.88, deadline: '2030-01-01', createdAt: '2026-01-01', color: '#8B5CF6' },
      ...Array.from({ length: 9 }, (_, i) => ({
        id: 50 + i, name: `Cel ${i}`, targetAmount: 100, currentAmount: 0, deadline: '2030-01-01', createdAt: '2026-01-01', color: '#8B5CF6',
      })),
    ]);
    put('kstv.recurring_expenses', [
      { id: 70, name: 'Pensja', desc: 'Pensja', amount: 99999999.99, type: 'income', dayOfMonth: 28, nextDueDate: '2099-01-28', createdAt: '2026-01-01' },
      { id: 71, name: 'Kredyt', desc: 'Kredyt', amount: 88888888.88, type: 'expense', dayOfMonth: 28, nextDueDate: '2099-01-28', createdAt: '2026-01-01' },
    ]);
    const kinds = ['manual', 'preimport', 'startup', 'monthly'];
    for (let i = 0; i < 12; i++) {
      localStorage.setItem(`kstv.backup.store.202601${String(10 + i)}120000.${kinds[i % 4]}.account-${id}`, '{}');
    }
  }, { until: '.history-card' });
}

// Every amount of the content, or of another root ("12.50 zł", "12,50 zł", with or without a
// sign): drawn on one line and kept from breaking, whole inside its card and sideways inside every
// box between it and the root that clips or scrolls (nothing hidden, nothing to scroll sideways
// to), and not below the size floor.
function moneyFaults(app, root = '.workspace-content') {
  return app.execute((floor, rootCss) => {
    const content = document.querySelector(rootCss);
    const faults = [];
    const texts = [];
    const walker = document.createTreeWalker(content, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (const match of node.data.matchAll(/[+-]?\d+[.,]\d{2} zł/g)) {
        const range = document.createRange();
        range.setStart(node, match.index);
        range.setEnd(node, match.index + match[0].length);
        const rects = [...range.getClientRects()].filter((r) => r.width > 0);
        if (rects.length === 0) continue;
        texts.push(match[0]);
        const tops = new Set(rects.map((r) => Math.round(r.top / 3)));
        const box = range.getBoundingClientRect();
        const el = node.parentElement;
        const what = `"${match[0]}" in ${el.tagName.toLowerCase()}.${String(el.className).split(' ').slice(0, 3).join('.')}`;
        if (tops.size > 1) faults.push(`${what} split over ${tops.size} lines`);
        if (!/nowrap|pre/.test(getComputedStyle(el).whiteSpace)) faults.push(`${what} may break inside`);
        const size = parseFloat(getComputedStyle(el).fontSize);
        if (size < floor) faults.push(`${what} at ${size} px`);
        let clippedOnTheWay = false;
        for (let p = el; p && p !== content; p = p.parentElement) {
          const s = getComputedStyle(p);
          const c = p.getBoundingClientRect();
          const clips = s.overflowX !== 'visible' || s.overflowY !== 'visible';
          if (clips && (box.left < c.left - 0.5 || box.right > c.right + 0.5)) {
            faults.push(`${what} cut sideways by ${p.tagName.toLowerCase()}.${String(p.className).split(' ').slice(0, 3).join('.')}`);
          }
          if (p.classList.contains('card')) {
            const outside = box.left < c.left || box.right > c.right || (!clippedOnTheWay && (box.top < c.top || box.bottom > c.bottom));
            if (outside) faults.push(`${what} outside its card by ${Math.round(Math.max(c.left - box.left, box.right - c.right, c.top - box.top, box.bottom - c.bottom))} px`);
            break;
          }
          if (clips) clippedOnTheWay = true;
        }
      }
    }
    return { faults: [...new Set(faults)], texts };
  }, MONEY_FLOOR_PX, root);
}

// Views with amounts, and the texts each must show with the seeded data.
const MONEY_VIEWS = [
  ['Pulpit', 'Przegląd finansów', ['+99999999.98 zł', '-88888888.88 zł', '+11111111.10 zł']],
  ['Raport roczny', 'Raport roczny', ['+99999999.98 zł', '-88888888.88 zł', '+11111111.10 zł', '-22999977.00 zł', '-0.00 zł']],
  ['Kategorie', 'Kategorie', ['+99999999.98 zł', '-88888888.88 zł', '+11111111.10 zł', '-0.00 zł']],
  ['Transakcje z podatkiem', 'Transakcje z podatkiem', ['+77000022.99 zł', '-22999977.00 zł', '+99999999.99 zł', '-0.00 zł']],
  ['Cykliczne', 'Wydatki cykliczne', ['+99999999.99 zł', '-88888888.88 zł']],
  ['Cele oszczędnościowe', 'Cele oszczędnościowe', ['88888888,88 zł', '99999000,00 zł', '99999900.00 zł', '88888888.88 zł', '11111011.12 zł']],
];

async function openSidebarView(app, navLabel, title) {
  await clickButton(app, navLabel, 'aside.sidebar');
  await app.waitForPage((text) => document.querySelector('.workspace-topbar h1')?.textContent === text, {
    args: [title], timeoutMs: 5000, message: `"${navLabel}" opens "${title}"`,
  });
  await sleep(250);
}

async function setSidebar(app, state) {
  const expanded = await app.execute(() => document.querySelector('.app-shell').classList.contains('is-expanded'));
  if (expanded === (state === 'expanded')) return;
  await clickButton(app, expanded ? 'Zwiń menu' : 'Rozwiń menu', '.workspace-topbar');
  await app.waitForPage((width) => document.querySelector('.sidebar').getBoundingClientRect().width === width || null, {
    args: [state === 'expanded' ? 252 : 76], timeoutMs: 5000,
  });
  await sleep(400);
}

// A real click of the pointer at a point of the window.
async function clickAt(app, x, y) {
  await app.cmd('POST', '/actions', {
    actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y) },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ],
    }],
  });
  await app.cmd('DELETE', '/actions');
}

// Opens one of the backup page's dialogs, then checks that its backdrop lies over the sidebar's
// "Pulpit" item and dims it as drawn (the sidebar's background and the item darker than before),
// and that a click there cancels the dialog and leaves the view as it is.
async function dialogFaults(app, name, open, file) {
  const faults = [];
  const at = await app.execute(() => {
    const el = [...document.querySelectorAll('.sidebar .nav-item')].find((b) => b.textContent.trim() === 'Pulpit');
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, bgX: 3, bgY: Math.round(window.innerHeight * 0.75) };
  });
  const pixels = async (suffix) => {
    await sleep(300);
    await app.screenshot(`${file}-${suffix}.png`);
    const png = readPng(fs.readFileSync(`${file}-${suffix}.png`));
    return [png.pixel(at.bgX, at.bgY), png.pixel(Math.round(at.x) + 10, Math.round(at.y))];
  };
  const before = await pixels('before');
  await open();
  await app.waitForPage((label) => document.querySelector(`[role="dialog"][aria-label="${label}"]`) !== null, {
    args: [name], timeoutMs: 5000, message: `the dialog "${name}"`,
  });
  const during = await pixels('open');
  const darker = (a, b) => a.every((c, i) => c <= b[i] - 4 || (b[i] < 8 && c <= b[i]));
  if (!darker(during[0], before[0]) || !darker(during[1], before[1])) {
    faults.push(`${name}: the sidebar is not dimmed (${JSON.stringify(before)} → ${JSON.stringify(during)})`);
  }
  const over = await app.execute((x, y) => Boolean(document.elementFromPoint(x, y)?.closest('.fixed.inset-0')), at.x, at.y);
  if (!over) faults.push(`${name}: the sidebar is not covered`);
  await clickAt(app, at.x, at.y);
  await sleep(300);
  const after = await app.execute((label) => ({
    open: document.querySelector(`[role="dialog"][aria-label="${label}"]`) !== null,
    title: document.querySelector('.workspace-topbar h1')?.textContent,
  }), name);
  if (after.open) faults.push(`${name}: still open after a click on the backdrop over the sidebar`);
  if (after.title !== 'Kopie zapasowe') faults.push(`${name}: the click over the sidebar opened ${after.title}`);
  return faults;
}

// What the restore-point table shows of each name: the width the name cell gives its text, and
// whether its first 16 characters fit into it.
function backupNameFaults(app) {
  return app.execute(() => {
    const faults = [];
    const wrap = document.querySelector('.backup-table-wrap');
    if (wrap.scrollWidth > wrap.clientWidth) faults.push(`the table scrolls sideways: ${wrap.scrollWidth} > ${wrap.clientWidth}`);
    for (const cell of wrap.querySelectorAll('tbody td.backup-name')) {
      const s = getComputedStyle(cell);
      const room = cell.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight);
      const probe = document.createElement('span');
      probe.textContent = cell.textContent.slice(0, 16);
      probe.style.whiteSpace = 'pre';
      cell.append(probe);
      const needed = probe.getBoundingClientRect().width;
      probe.remove();
      if (needed > room + 0.5) faults.push(`name cell ${Math.round(room)} px for the ${Math.round(needed)} px of "${cell.textContent.slice(0, 16)}"`);
      if (cell.title !== cell.closest('tr').querySelector('input[type="checkbox"]').getAttribute('aria-label').replace('Zaznacz kopię ', '')) faults.push('no full name on hover');
      if (s.whiteSpace !== 'nowrap' || s.textOverflow !== 'ellipsis') faults.push(`name cell ${s.whiteSpace}, ${s.textOverflow}`);
    }
    for (const row of wrap.querySelectorAll('tbody tr')) {
      for (const button of row.querySelectorAll('button')) {
        const r = button.getBoundingClientRect();
        const w = wrap.getBoundingClientRect();
        if (r.left < w.left || r.right > w.left + wrap.clientWidth) faults.push(`${button.textContent || button.title} cut`);
      }
    }
    return [...new Set(faults)];
  });
}

describe('large sums and what else a person sees', { concurrency: true }, () => {
  for (const { screen, inner } of SIZES) {
    test(`on a ${screen.join('×')} screen (window ${inner.join('×')})`, T, async (t) => {
      const app = await appOnScreen(t, screen);
      assert.deepEqual(await app.execute(() => [window.innerWidth, window.innerHeight]), inner);
      await seedLargeSums(app);
      const faults = {};
      const note = (where, list) => {
        if (list.length) faults[where] = list;
      };
      const shot = (what) => app.screenshot(path.join(outDir, `large-sums-${inner.join('x')}-${what}.png`));

      for (const state of ['collapsed', 'expanded']) {
        await setSidebar(app, state);
        for (const [navLabel, title, expected] of MONEY_VIEWS) {
          await openSidebarView(app, navLabel, title);
          const { faults: drawn, texts } = await moneyFaults(app);
          note(`${state} ${navLabel}`, drawn);
          const missing = expected.filter((text) => !texts.includes(text));
          note(`${state} ${navLabel}: texts`, missing.map((text) => `no "${text}"`));
          await shot(`${state}-${navLabel.replace(/\s+/g, '-')}`);
          if (navLabel === 'Pulpit') {
            // The entry form's goal picker lists each goal's saved and target amounts.
            await typeInto(app, 'input[aria-label="Kwota transakcji"]', '1');
            await clickButton(app, 'Dodaj do celu', '.entry-form-card');
            await app.waitForElement('.goal-picker-card', { timeoutMs: 5000 });
            const picker = await moneyFaults(app, '.goal-picker-overlay');
            note(`${state} goal picker`, picker.faults);
            if (!picker.texts.includes('88888888.88 zł')) note(`${state} goal picker: texts`, ['no "88888888.88 zł"']);
            await shot(`${state}-goal-picker`);
            await clickButton(app, 'Anuluj', '.goal-picker-card');
            await typeInto(app, 'input[aria-label="Kwota transakcji"]', '');
          }
        }

        // The goal edit card: both date fields on one line, whatever their captions take.
        await openSidebarView(app, 'Cele oszczędnościowe', 'Cele oszczędnościowe');
        await clickButton(app, 'Edytuj cel Dom nad morzem', '.goals-list');
        const fields = await app.waitForPage(() => {
          const card = document.querySelector('.goal-card.is-editing');
          if (!card) return null;
          return [...card.querySelectorAll('label')].filter((l) => /Data/.test(l.textContent)).map((label) => ({
            caption: label.textContent.trim(),
            top: label.querySelector('input').getBoundingClientRect().top,
          }));
        }, { timeoutMs: 5000, message: 'the goal edit card' });
        if (fields.length !== 2 || Math.abs(fields[0].top - fields[1].top) > 1) note(`${state} goal edit dates`, [JSON.stringify(fields)]);
        await shot(`${state}-goal-edit`);
        await clickButton(app, 'Anuluj', '.goal-card.is-editing');

        // A search after the list was scrolled shows its results from the top.
        const scrolled = await app.execute(() => {
          const list = document.querySelector('.goals-list');
          const scroller = list.scrollHeight > list.clientHeight ? list : document.querySelector('.main-area');
          scroller.scrollTop = scroller.scrollHeight;
          return { list: scroller === list, top: scroller.scrollTop };
        });
        assert.ok(scrolled.top > 0, `the goal list scrolls (${JSON.stringify(scrolled)})`);
        await typeInto(app, 'input.goal-search', 'Cel 8');
        await sleep(300);
        const result = await app.execute(() => {
          const list = document.querySelector('.goals-list');
          const cards = list.querySelectorAll('.goal-card');
          const card = cards[0]?.getBoundingClientRect();
          const name = cards[0]?.querySelector('.goal-name').getBoundingClientRect();
          let view = document.querySelector('.main-area').getBoundingClientRect();
          if (getComputedStyle(list).overflowY !== 'visible') view = list.getBoundingClientRect();
          return { count: cards.length, listTop: list.scrollTop, cardTop: card?.top, nameTop: name?.top, viewTop: view.top, viewBottom: view.bottom, nameBottom: name?.bottom };
        });
        if (result.count !== 1 || result.listTop !== 0 || result.nameTop < result.viewTop || result.nameBottom > result.viewBottom || result.cardTop < result.viewTop - 0.5) {
          note(`${state} goal search`, [JSON.stringify(result)]);
        }
        await shot(`${state}-goal-search`);
        await typeInto(app, 'input.goal-search', '');

        // The restore-point table and the backup page's dialogs.
        await openSidebarView(app, 'Kopie zapasowe', 'Kopie zapasowe');
        note(`${state} restore-point names`, await backupNameFaults(app));
        await shot(`${state}-backup`);
        const rowButton = async (label) => {
          const el = await markButton(app, label, '.backup-table tbody tr:first-child');
          assert.ok(el, label);
          await app.click(el);
        };
        const dialogShot = (what) => path.join(outDir, `large-sums-${inner.join('x')}-${state}-${what}`);
        note(`${state} dialogs`, [
          ...await dialogFaults(app, 'Usunąć kopię?', () => rowButton('Usuń kopię'), dialogShot('delete')),
          ...await dialogFaults(app, 'Przywrócić kopię?', () => rowButton('Przywróć'), dialogShot('restore')),
          ...await dialogFaults(app, 'Ustawienia kopii', () => clickButton(app, 'Ustawienia', '.backup-automation-section'), dialogShot('settings')),
        ]);
      }
      assert.deepEqual(faults, {});
    });
  }
});
