// End-to-end checks of the layout at the sizes the window takes: 1640×930 on a large screen, and
// the whole screen of 1366×768 and 1280×720 (the window fits itself to the screen). On every view,
// with the sidebar collapsed and expanded: the sidebar's items lie apart and each opens its own
// view; nothing is drawn outside its card; every scroll area shows the accent scroll bar at rest;
// a scrolled page keeps its bottom padding below its last card; the restore-point table fits its
// column; the income and expense chart fills a box of its own shape. Native check boxes and the
// date field's typed part take the accent, not the engine's blue.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { clickButton, markElement, seedBudget, SIDEBAR_VIEWS, startedApp, storedList, typeInto } from './lib/app.mjs';
import { WindowWatch, outDir, sleep, startXvfb, useProfile } from './lib/harness.mjs';
import { readPng } from './lib/png.mjs';

// Generous: each size visits twenty views, and a loaded machine runs other apps beside these.
const T = { timeout: 480_000 };
const ACCENT = [0x8f, 0x74, 0xcb];
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';


// Screen size → the window's inner size there (no window manager: no title bar).
const SIZES = [
  { screen: [1920, 1080], inner: [1640, 930] },
  { screen: [1366, 768], inner: [1366, 768] },
  { screen: [1280, 720], inner: [1280, 720] },
];

async function appOnScreen(t, [width, height], { withDisplay = false } = {}) {
  const xvfb = await startXvfb({ width, height });
  t.after(() => xvfb.stop());
  const profile = useProfile(t);
  const app = await startedApp(t, { profile, env: { DISPLAY: xvfb.display } });
  return withDisplay ? { app, env: profile.env({ DISPLAY: xvfb.display }) } : app;
}

// Enough of everything that each kind of scroll area overflows: entries of this month under
// fourteen tags (the pie legends), goals and recurring items (their pages), restore points (the
// table).
async function seedOverflowingData(app) {
  const tags = (await storedList(app, 'kstv.tags')).map((tag) => tag.name).slice(0, 14);
  assert.equal(tags.length, 14);
  await seedBudget(app, (prefix, names) => {
    const id = localStorage.getItem('kstv.activeAccount') || 'default';
    const put = (key, value) => localStorage.setItem(`${prefix}${id}:${key}`, JSON.stringify(value));
    const now = new Date();
    const day = (d) => `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
    put('kstv.txs', names.flatMap((tag, i) => [
      { id: 1000 + 2 * i, amount: 40 + i, desc: `Zakup ${i}`, date: day(1), addedDate: day(1), type: 'expense', tags: [tag] },
      { id: 1001 + 2 * i, amount: 90 + i, desc: `Wpływ ${i}`, date: day(1), addedDate: day(1), type: 'income', tags: [tag] },
    ]));
    put('kstv.goals', Array.from({ length: 9 }, (_, i) => ({
      id: 50 + i, name: `Cel ${i}`, targetAmount: 1000 + i, currentAmount: 0, deadline: '2030-01-01', createdAt: '2026-01-01', color: '#8B5CF6',
    })));
    put('kstv.recurring_expenses', Array.from({ length: 12 }, (_, i) => ({
      id: 70 + i, name: `Opłata ${i}`, desc: `Opłata ${i}`, amount: 10 + i, type: 'expense', dayOfMonth: 28, nextDueDate: '2099-01-28', createdAt: '2026-01-01',
    })));
    for (let i = 0; i < 16; i++) {
      localStorage.setItem(`kstv.backup.store.202601${String(10 + i)}120000.manual.account-${id}`, '{}');
    }
  }, { arg: tags, until: '.history-card' });
}

// The sidebar's items as drawn: pairs that overlap, items not whole in the window, and items whose
// centre is covered by something else.
function sidebarFaults(app) {
  return app.execute(() => {
    const items = [...document.querySelectorAll('.sidebar .nav-item')];
    const rects = items.map((el) => el.getBoundingClientRect());
    const name = (i) => items[i].textContent.trim();
    const faults = [];
    for (let i = 0; i < items.length; i++) {
      const r = rects[i];
      if (r.top < 0 || r.bottom > window.innerHeight) faults.push(`${name(i)} not whole: ${r.top}–${r.bottom}`);
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      if (!hit || !items[i].contains(hit)) faults.push(`${name(i)} covered by ${hit?.className}`);
      for (let j = i + 1; j < items.length; j++) {
        const s = rects[j];
        if (r.bottom > s.top && s.bottom > r.top && r.right > s.left && s.right > r.left) faults.push(`${name(i)} overlaps ${name(j)}`);
      }
    }
    for (const el of document.querySelectorAll('.sidebar-nav, .sidebar-nav .nav-section, .sidebar-nav .nav-item')) {
      if (document.querySelector('.app-shell.is-collapsed') && getComputedStyle(el).overflowX !== 'visible') {
        faults.push(`${el.className} clips the fly-out labels`);
      }
    }
    return faults;
  });
}

// What the view draws wrongly: elements outside their card (menus closed; whatever an inner scroll
// area clips is judged by that area), scroll areas without the accent scroll bar, and the gap below
// the content at the end of the main area's scroll.
function viewFaults(app) {
  return app.execute(() => {
    const faults = [];
    const scrolls = (el) => {
      const s = getComputedStyle(el);
      return /(auto|scroll)/.test(s.overflowY) || /(auto|scroll)/.test(s.overflowX);
    };
    // Whether an element lies inside a box that clips it, below `top`; each box's style read once.
    const clips = new Map();
    const clipping = (p) => {
      if (!clips.has(p)) clips.set(p, getComputedStyle(p).overflow !== 'visible');
      return clips.get(p);
    };
    const clippedBelow = (el, top) => {
      for (let p = el.parentElement; p && p !== top; p = p.parentElement) if (clipping(p)) return true;
      return false;
    };
    const label = (el) => `${el.tagName.toLowerCase()}.${String(el.className).split(' ').slice(0, 3).join('.')}`;
    for (const card of document.querySelectorAll('.workspace-content .card')) {
      const c = card.getBoundingClientRect();
      for (const el of card.querySelectorAll('*')) {
        const r = el.getBoundingClientRect();
        if (r.width === 0 || r.height === 0 || clippedBelow(el, card)) continue;
        if (r.left < c.left - 1 || r.top < c.top - 1 || r.right > c.right + 1 || r.bottom > c.bottom + 1) {
          faults.push(`${label(el)} outside ${label(card)} by ${Math.round(Math.max(c.left - r.left, c.top - r.top, r.right - c.right, r.bottom - c.bottom))} px`);
          break;
        }
      }
    }
    const areas = [];
    for (const el of [document.querySelector('.main-area'), ...document.querySelectorAll('.workspace-content *')]) {
      if (!scrolls(el) || (el.scrollHeight <= el.clientHeight && el.scrollWidth <= el.clientWidth)) continue;
      const s = getComputedStyle(el);
      const bar = el.offsetWidth - el.clientWidth - parseFloat(s.borderLeftWidth) - parseFloat(s.borderRightWidth);
      const r = el.getBoundingClientRect();
      areas.push({ name: label(el), vertical: el.scrollHeight > el.clientHeight, right: r.right - parseFloat(s.borderRightWidth), top: r.top, bottom: r.bottom });
      if (s.scrollbarWidth === 'thin' || (el.scrollHeight > el.clientHeight && bar !== 9)) {
        faults.push(`${label(el)} scrolls with a ${s.scrollbarWidth} bar ${bar} px wide`);
      }
    }
    const main = document.querySelector('.main-area');
    const content = document.querySelector('.workspace-content');
    const padding = content.classList.contains('is-settings') ? 12 : 30;
    const scrolled = main.scrollHeight > main.clientHeight;
    main.scrollTop = main.scrollHeight;
    let lowest = 0;
    for (const el of content.querySelectorAll('*')) {
      const r = el.getBoundingClientRect();
      if (r.height > 0 && !clippedBelow(el, content)) lowest = Math.max(lowest, r.bottom);
    }
    const gap = Math.round(main.getBoundingClientRect().bottom - lowest);
    main.scrollTop = 0;
    if (scrolled ? Math.abs(gap - padding) > 1 : gap < padding) faults.push(`${gap} px below the content at the end of the scroll, not ${padding}`);
    return { faults, areas };
  });
}

function backupTableFaults(app) {
  return app.execute(() => {
    const faults = [];
    const wrap = document.querySelector('.backup-table-wrap');
    const w = wrap.getBoundingClientRect();
    if (wrap.scrollWidth > wrap.clientWidth) faults.push(`the table scrolls sideways: ${wrap.scrollWidth} > ${wrap.clientWidth}`);
    const rows = [...wrap.querySelectorAll('tbody tr')];
    if (rows.length < 10) faults.push(`${rows.length} rows`);
    for (const row of rows) {
      for (const button of row.querySelectorAll('button')) {
        const r = button.getBoundingClientRect();
        if (r.left < w.left || r.right > w.left + wrap.clientWidth) faults.push(`${button.textContent || button.title} cut: ${Math.round(r.left)}–${Math.round(r.right)} in ${Math.round(w.left)}–${Math.round(w.right)}`);
      }
      const name = row.querySelector('.backup-name');
      const s = getComputedStyle(name);
      const width = name.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight);
      if (width > 360.5 || s.whiteSpace !== 'nowrap' || s.textOverflow !== 'ellipsis' || !name.title) faults.push(`name cell ${width} px, ${s.whiteSpace}, ${s.textOverflow}`);
    }
    return [...new Set(faults)];
  });
}

// The strip where each area's vertical scroll bar is drawn must hold its accent thumb at rest.
async function barsWithoutAccent(app, areas, file) {
  if (areas.length === 0) return [];
  await sleep(300);
  await app.screenshot(file);
  const png = readPng(fs.readFileSync(file));
  return areas
    .filter((area) => area.bottom - area.top > 30)
    .filter((area) => {
      let accent = 0;
      for (let y = Math.max(0, Math.round(area.top)); y < Math.min(png.height, Math.round(area.bottom)); y++) {
        for (let x = Math.round(area.right) - 8; x < Math.round(area.right) - 1; x++) {
          const p = png.pixel(x, y);
          if (p.every((c, i) => Math.abs(c - ACCENT[i]) <= 12)) accent++;
        }
      }
      return accent < 30;
    })
    .map((area) => `${area.name}: no accent thumb at rest`);
}

// The tag menu of the entry form scrolls with the same bar as the views.
async function tagMenuFaults(app, file) {
  await clickButton(app, 'Wybierz kategorię', '.entry-form-card');
  await app.waitForElement('.tag-multi-select-menu', { timeoutMs: 5000 });
  await sleep(300); // its entrance
  const menu = await app.waitForPage(() => {
    const el = document.querySelector('.tag-multi-select-menu');
    if (!el) return null;
    const s = getComputedStyle(el);
    const r = el.getBoundingClientRect();
    return {
      name: 'tag menu', vertical: true, overflows: el.scrollHeight > el.clientHeight, thin: s.scrollbarWidth === 'thin',
      bar: el.offsetWidth - el.clientWidth - parseFloat(s.borderLeftWidth) - parseFloat(s.borderRightWidth),
      right: r.right - parseFloat(s.borderRightWidth), top: r.top, bottom: r.bottom,
    };
  }, { timeoutMs: 5000, message: 'the tag menu' });
  const faults = await barsWithoutAccent(app, [menu], file);
  if (!menu.overflows || menu.thin || menu.bar !== 9) faults.push(`tag menu: ${JSON.stringify(menu)}`);
  await clickButton(app, 'Wybierz kategorię', '.entry-form-card');
  return faults;
}

// A collapsed sidebar's label flies out beside the hovered item, whole: nothing between it and
// the window clips it.
async function flyOutFaults(app, label) {
  const item = await markElement(app, (text) => [...document.querySelectorAll('.sidebar .nav-item')].find((b) => b.textContent.trim() === text), label);
  await app.cmd('POST', '/actions', {
    actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [{ type: 'pointerMove', origin: { [ELEMENT]: item }, x: 0, y: 0 }] }],
  });
  await app.cmd('DELETE', '/actions');
  return app.waitForPage((text) => {
    const span = [...document.querySelectorAll('.sidebar .nav-item')].find((b) => b.textContent.trim() === text).querySelector('span');
    if (getComputedStyle(span).opacity !== '1') return null;
    const r = span.getBoundingClientRect();
    const faults = [];
    if (r.width < 20 || r.left < 0 || r.right > window.innerWidth || r.top < 0 || r.bottom > window.innerHeight) faults.push(`${text}: label at ${r.left},${r.top} ${r.width}×${r.height}`);
    for (let p = span.parentElement; p; p = p.parentElement) {
      const c = p.getBoundingClientRect();
      if (getComputedStyle(p).overflow !== 'visible' && (r.left < c.left || r.right > c.right || r.top < c.top || r.bottom > c.bottom)) {
        faults.push(`${text}: label clipped by ${p.tagName}.${p.className}`);
      }
    }
    return faults;
  }, { args: [label], timeoutMs: 5000, message: `the fly-out label of ${label}` });
}

// The month's income and expense chart keeps a box of its own shape, half as high as wide, and
// draws into the whole of it (nothing of the chart cut, nothing below it moved when it comes).
function barChartFaults(app) {
  return app.execute(() => {
    const card = [...document.querySelectorAll('.workspace-content .card')]
      .find((c) => c.querySelector('h2, h3')?.textContent.startsWith('Wykres: Przychody vs Wydatki'));
    const canvas = card?.querySelector('canvas');
    if (!canvas) return ['no income and expense chart'];
    const box = canvas.parentElement.parentElement.getBoundingClientRect();
    const drawn = canvas.getBoundingClientRect();
    const faults = [];
    if (Math.abs(box.height - (box.width / 2 + 0.1)) > 0.1) faults.push(`chart box ${box.width}×${box.height}, not half as high as wide`);
    // The chart takes whole pixels of the width and tenths of the height: never more than the box.
    if (drawn.width > box.width + 0.02 || box.width - drawn.width > 2 || drawn.height > box.height + 0.02 || box.height - drawn.height > 1.5) {
      faults.push(`chart ${drawn.width}×${drawn.height} in a box of ${box.width}×${box.height}`);
    }
    return faults;
  });
}

// Scroll areas each view must have with the seeded data, at every size.
const EXPECTED_AREAS = {
  Pulpit: ['history-list', 'pie-legend'],
  'Raport roczny': ['summary-rates-list'],
  Kategorie: ['main-area'],
  Cykliczne: ['recurring-list'],
  'Cele oszczędnościowe': ['main-area'],
  'Kopie zapasowe': ['backup-table-wrap'],
  Ustawienia: ['main-area'],
};

// Pixels of the accent and of a blue the accent has not (the engine's own marks are blue).
function colourCounts(png, box) {
  let accent = 0;
  let blue = 0;
  for (let y = Math.round(box.top); y < Math.round(box.bottom); y++) {
    for (let x = Math.round(box.left); x < Math.round(box.right); x++) {
      const [r, g, b] = png.pixel(x, y);
      if (Math.abs(r - ACCENT[0]) <= 24 && Math.abs(g - ACCENT[1]) <= 24 && Math.abs(b - ACCENT[2]) <= 24) accent++;
      if (b > r + 60 && b > g + 30) blue++;
    }
  }
  return { accent, blue };
}

describe('layout', { concurrency: true }, () => {
  for (const { screen, inner } of SIZES) {
    test(`on a ${screen.join('×')} screen (window ${inner.join('×')}) every view fits its frame`, T, async (t) => {
      const app = await appOnScreen(t, screen);
      assert.deepEqual(await app.execute(() => [window.innerWidth, window.innerHeight]), inner);
      await seedOverflowingData(app);

      const faults = {};
      const note = (where, list) => {
        if (list.length) faults[where] = list;
      };
      for (const state of ['collapsed', 'expanded']) {
        if (state === 'expanded') {
          await clickButton(app, 'Rozwiń menu', '.workspace-topbar');
          await app.waitForPage(() => document.querySelector('.sidebar').getBoundingClientRect().width === 252 || null, { timeoutMs: 5000 });
          await sleep(400);
        }
        for (const [navLabel, title] of SIDEBAR_VIEWS) {
          await clickButton(app, navLabel, 'aside.sidebar');
          await app.waitForPage((text) => document.querySelector('.workspace-topbar h1')?.textContent === text, {
            args: [title], timeoutMs: 5000, message: `"${navLabel}" opens "${title}" (${state})`,
          });
          await sleep(200);
          const where = `${state} ${navLabel}`;
          note(`${where}: sidebar`, await sidebarFaults(app));
          const { faults: drawn, areas } = await viewFaults(app);
          note(where, drawn);
          // Lists scroll inside their cards only while the views have several columns.
          const missing = (state === 'expanded' ? [] : EXPECTED_AREAS[navLabel] ?? []).filter((name) => !areas.some((area) => area.name.includes(name)));
          note(`${where}: scroll areas`, missing.map((name) => `${name} does not scroll`));
          if (state === 'collapsed') {
            const shot = (what) => path.join(outDir, `layout-${inner.join('x')}-${what}.png`);
            note(`${where}: bars`, await barsWithoutAccent(app, areas, shot(navLabel)));
            if (navLabel === 'Pulpit') note(`${where}: tag menu`, await tagMenuFaults(app, shot('tag-menu')));
            if (navLabel === 'Ustawienia') {
              note(`${where}: fly-out`, [...await flyOutFaults(app, 'Ustawienia'), ...await flyOutFaults(app, 'O aplikacji')]);
            }
          }
          if (navLabel === 'Kopie zapasowe') note(`${where}: table`, await backupTableFaults(app));
          if (navLabel === 'Pulpit' || navLabel === 'Transakcje z podatkiem') note(`${where}: chart`, await barChartFaults(app));
        }
      }
      assert.deepEqual(faults, {});
    });
  }

  // The engine repaints a box as a whole when it lays it out again under a new size from its
  // container (a stretched or flexed grid item): a changed character in a history row repainted
  // the whole content area, 25 ms or more of each frame. Each change below is made in place by the
  // page, and what the program then draws must lie within the part that changed.
  test('a change inside a history row, the top bar or a typed field repaints that part, not the content around it', T, async (t) => {
    const { app, env } = await appOnScreen(t, [1920, 1080], { withDisplay: true });
    await seedOverflowingData(app);
    const watch = await WindowWatch.open({ pid: await app.appPid(), env });
    t.after(() => watch.close());
    await watch.act('quiet', { quietMs: 1000 });
    const changes = [
      ['the first history row', '.history-list > .history-item', ':is(.history-description-scroll, .history-description)'],
      ['the month\'s name', '.month-navigation', '.month-navigation-value'],
    ];
    const faults = [];
    for (const [what, part, text] of changes) {
      for (let round = 0; round < 2; round++) {
        // The text changes, its width stays: a layout runs, nothing around it needs to move.
        // Answered once the change is painted: a quiet window is only then the change's own.
        const box = await app.execute(async (partCss, textCss) => {
          const el = document.querySelector(partCss);
          const node = document.createTreeWalker(el.querySelector(textCss), NodeFilter.SHOW_TEXT).nextNode();
          node.data = node.data.startsWith('X') ? `Y${node.data.slice(1)}` : `X${node.data.slice(1)}`;
          const r = el.getBoundingClientRect();
          await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 100)));
          return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
        }, part, text);
        const seen = await watch.act('quiet', { quietMs: 600 });
        const painted = seen.painted.filter(([, , w, h]) => w > 0 && h > 0);
        if (painted.length === 0) faults.push(`${what}: nothing drawn`);
        for (const [x, y, w, h] of painted) {
          if (x < box.left - 2 || y < box.top - 2 || x + w > box.right + 2 || y + h > box.bottom + 2) {
            faults.push(`${what}: drew ${w}×${h} at ${x},${y}, outside its box ${JSON.stringify(box)}`);
          }
        }
      }
    }

    // A digit typed into the entry form's amount field (real key presses through the window) and
    // taken away again: what is drawn stays inside the field and its focus ring.
    const amount = 'input[aria-label="Kwota transakcji"]';
    await typeInto(app, amount, '1');
    await watch.act('key End', { tailMs: 300, watchMs: 2000 });
    const field = await app.execute((css) => {
      const r = document.querySelector(css).getBoundingClientRect();
      return { left: r.left - 4, top: r.top - 4, right: r.right + 4, bottom: r.bottom + 4 };
    }, amount);
    for (const key of ['2', 'BackSpace', '2', 'BackSpace']) {
      const seen = await watch.act(`key ${key}`, { tailMs: 400 });
      const painted = seen.painted.filter(([, , w, h]) => w > 0 && h > 0);
      if (painted.length === 0) faults.push(`key ${key}: nothing drawn`);
      for (const [x, y, w, h] of painted) {
        if (x < field.left || y < field.top || x + w > field.right || y + h > field.bottom) {
          faults.push(`key ${key}: drew ${w}×${h} at ${x},${y}, outside the amount field ${JSON.stringify(field)}`);
        }
      }
    }
    assert.equal(await app.execute((css) => document.querySelector(css).value, amount), '1');
    assert.deepEqual(faults, []);
  });

  test('ticked check boxes of "Ustawienia kopii" and the date field\'s typed part are drawn in the accent', T, async (t) => {
    const app = await appOnScreen(t, [1920, 1080]);
    const shot = async (name) => {
      const file = path.join(outDir, `layout-accent-${name}.png`);
      await app.screenshot(file);
      return readPng(fs.readFileSync(file));
    };

    // The date field of the entry form, its part under the pointer being typed in.
    await app.click(await app.waitForElement('.entry-form-card input[type="date"]', { timeoutMs: 5000 }));
    await sleep(300);
    const field = await app.execute(() => {
      const r = document.querySelector('.entry-form-card input[type="date"]').getBoundingClientRect();
      return { left: r.left + 2, top: r.top + 2, right: r.right - 40, bottom: r.bottom - 2 };
    });
    const date = colourCounts(await shot('date'), field);

    await clickButton(app, 'Kopie zapasowe', 'aside.sidebar');
    await clickButton(app, 'Ustawienia', '.backup-page');
    await app.waitForElement('[role="dialog"][aria-label="Ustawienia kopii"]', { timeoutMs: 5000 });
    await sleep(400);
    const boxes = await app.execute(() => [...document.querySelectorAll('[aria-label="Ustawienia kopii"] input[type="checkbox"]')]
      .filter((box) => box.checked)
      .map((box) => {
        const r = box.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      }));
    assert.ok(boxes.length > 0, 'a ticked check box');
    const png = await shot('checkboxes');
    const ticks = boxes.map((box) => colourCounts(png, box));
    const accented = date.accent >= 40 && date.blue === 0 && ticks.every((seen) => seen.accent >= 20 && seen.blue === 0);
    assert.ok(accented, `date field ${JSON.stringify(date)}, ticked check boxes ${JSON.stringify(ticks)}`);
  });
});
