// What the end-to-end tests and the benchmarks do with the running app, written once:
// starting it until the interface is usable, finding and clicking buttons as a user names
// them, typing, answering the app's messages and reading or seeding the active budget.
//
//   startedApp(t, {profile, until?, timeoutMs?})  useApp() in a test, then waitUntilUsable()
//   openApp({profile, until?, timeoutMs?})        the same outside node:test (benchmarks);
//                                                 the caller kills the app
//   waitUntilUsable(app, {until?, timeoutMs?})    page complete, #root filled, pre-loader gone
//                                                 and, when given, an element `until` present
//   markButton(app, label, scope?)                handle of the button inside `scope` whose text
//                                                 (menu arrows left out), aria-label or title is
//                                                 `label`; null when there is none
//   clickButton(app, label, scope?)               waits for markButton(), then a real click
//   openView(app, navLabel, marker)               a sidebar button, then waits for `marker`
//   typeInto(app, css, text)                      replaces a field's text by typing
//   typeOnKeyboard(app, css, text)                clicks a field, then types the text key by
//                                                 key through the X server, as a keyboard does
//   answerDialog(app, button?)                    answers the app's message; returns its text
//   storedList(app, key) / seedBudget(app, data)  the active budget's stored lists; seeding
//                                                 reloads the start page on the new data
//   leaveRoom(app, room)                          fills the storage under FILLER until only
//                                                 `room` characters fit
//   watchScrollBar(t, app, env, listCss)          watches the window of an app whose list
//                                                 `listCss` overflows; its click(label, scope?)
//                                                 clicks a button on the X screen and returns the
//                                                 frames that drew only the list's scroll bar

import assert from 'node:assert/strict';
import { Keys, START_PAGE, WindowWatch, launchApp, useApp } from './harness.mjs';

// Each sidebar entry in its order, with the title the view it opens shows.
export const SIDEBAR_VIEWS = [
  ['Pulpit', 'Przegląd finansów'],
  ['Raport roczny', 'Raport roczny'],
  ['Budżety', 'Budżety'],
  ['Kategorie', 'Kategorie'],
  ['Transakcje z podatkiem', 'Transakcje z podatkiem'],
  ['Cykliczne', 'Wydatki cykliczne'],
  ['Cele oszczędnościowe', 'Cele oszczędnościowe'],
  ['Kopie zapasowe', 'Kopie zapasowe'],
  ['Ustawienia', 'Ustawienia'],
  ['Dziennik zmian', 'Dziennik zmian'],
];

export const ACCOUNT_PREFIX = '__kestavo_account__:';
export const FILLER = 'e2e.filler';
const MARK = 'data-e2e-target';

export async function waitUntilUsable(app, { until, timeoutMs = 15000 } = {}) {
  await app.waitForAppReady({ timeoutMs: Math.max(timeoutMs, 20000) });
  await app.waitForPage(
    (css) => document.getElementById('preloader') === null && (!css || document.querySelector(css) !== null),
    { args: [until ?? null], timeoutMs, message: `the interface without the pre-loader${until ? ` and ${until}` : ''}` },
  );
}

export async function startedApp(t, { profile, until, timeoutMs, ...launch } = {}) {
  const app = await useApp(t, { profile, ...launch });
  await waitUntilUsable(app, { until, timeoutMs });
  return app;
}

export async function openApp({ profile, until, timeoutMs, ...launch } = {}) {
  const app = await launchApp({ profile, ...launch });
  try {
    await waitUntilUsable(app, { until, timeoutMs });
  } catch (e) {
    await app.kill();
    throw e;
  }
  return app;
}

// Marks the first element that `pick` (run in the page) returns and gives its handle.
export async function markElement(app, pick, ...args) {
  const found = await app.execute(
    `const el = (${pick}).apply(null, arguments);
     document.querySelectorAll('[${MARK}]').forEach((e) => e.removeAttribute('${MARK}'));
     if (!el) return false;
     el.setAttribute('${MARK}', '1');
     return true;`,
    ...args,
  );
  if (!found) return null;
  return app.find(`[${MARK}="1"]`);
}

export function markButton(app, label, scope = 'body') {
  return markElement(
    app,
    (text, css) => {
      const root = document.querySelector(css);
      if (!root) return null;
      return [...root.querySelectorAll('button')].find(
        (b) =>
          b.textContent.replace(/[▾▴]/g, '').trim() === text ||
          b.getAttribute('aria-label') === text ||
          b.getAttribute('title') === text,
      );
    },
    label,
    scope,
  );
}

// Views and dialogs that the start screen does not show arrive a moment after they were first
// opened when that happens right after the start: their buttons are waited for.
export async function clickButton(app, label, scope = 'body') {
  const el = await app.waitFor(() => markButton(app, label, scope), {
    timeoutMs: 5000, message: `button "${label}" in ${scope}`,
  });
  await app.click(el);
}

export async function openView(app, navLabel, marker) {
  await clickButton(app, navLabel, 'aside.sidebar');
  await app.waitForPage((css) => document.querySelector(css) !== null, {
    args: [marker], timeoutMs: 5000, message: `${marker} after "${navLabel}"`,
  });
}

// WebDriver takes tens of milliseconds per typed key (more where the engine draws without its
// compositing), so a long text goes in parts, each well inside one command's time limit. A
// modifier stays held only within its command: such a text goes whole.
const KEYS_PER_COMMAND = 64;
const MODIFIER_KEYS = /[\uE008-\uE00A\uE03D\uE050-\uE053]/;

async function typeKeys(app, el, text) {
  const keys = Array.from(text);
  if (MODIFIER_KEYS.test(text)) return app.sendKeys(el, text);
  for (let at = 0; at < keys.length; at += KEYS_PER_COMMAND) {
    await app.sendKeys(el, keys.slice(at, at + KEYS_PER_COMMAND).join(''));
  }
}

// Typed, so the page sees every change as the user makes it.
export async function typeInto(app, css, text) {
  const el = await app.waitForElement(css, { timeoutMs: 5000 });
  const length = await app.execute((sel) => document.querySelector(sel).value.length, css);
  if (length > 0) await typeKeys(app, el, Keys.END + Keys.BACKSPACE.repeat(length));
  if (text !== '') await typeKeys(app, el, text);
}

const KEYSYMS = { ',': 'comma', '.': 'period', '-': 'minus', '+': 'plus', ' ': 'space' };

// Digits, lower-case letters and the characters above.
export async function typeOnKeyboard(app, css, text) {
  await app.click(await app.waitForElement(css, { timeoutMs: 5000 }));
  for (const char of text) {
    if (!app.pressKey(KEYSYMS[char] ?? char)) throw new Error(`no window took the key ${char}`);
  }
}

export async function answerDialog(app, button = 'OK') {
  const text = await app.waitFor(
    () => app.execute(() => document.querySelector('.app-dialog #app-dialog-text')?.textContent ?? null),
    { timeoutMs: 5000, message: 'the application dialog' },
  );
  await clickButton(app, button, '.app-dialog');
  await app.waitForPage(() => !document.querySelector('.app-dialog'), { timeoutMs: 5000 });
  return text;
}

export function storedList(app, key) {
  return app.execute(
    (prefix, plainKey) => {
      const id = localStorage.getItem('kstv.activeAccount') || 'default';
      return JSON.parse(localStorage.getItem(`${prefix}${id}:${plainKey}`) || '[]');
    },
    ACCOUNT_PREFIX,
    key,
  );
}

// `data` maps plain keys to values stored as JSON, or runs in the page as
// `(prefix, arg) => result` when it is a function (`arg` is passed through).
export async function seedBudget(app, data, { arg, until, timeoutMs } = {}) {
  const result = typeof data === 'function'
    ? await app.execute(data, ACCOUNT_PREFIX, arg)
    : await app.execute(
      (prefix, entries) => {
        const id = localStorage.getItem('kstv.activeAccount') || 'default';
        for (const [key, value] of Object.entries(entries)) {
          localStorage.setItem(`${prefix}${id}:${key}`, JSON.stringify(value));
        }
      },
      ACCOUNT_PREFIX,
      data,
    );
  await app.navigate(START_PAGE);
  await waitUntilUsable(app, { until, timeoutMs });
  return result;
}

// A change of a long list may draw its scroll bar anew once; a bar that keeps fading in and
// out repaints the window for seconds after the change.
export async function watchScrollBar(t, app, env, listCss) {
  const list = await app.execute((sel) => {
    const l = document.querySelector(sel);
    const r = l.getBoundingClientRect();
    return { right: r.right, overflows: l.scrollHeight > l.clientHeight };
  }, listCss);
  assert.ok(list.overflows, `${listCss} overflows`);
  const watch = await WindowWatch.open({ pid: app.appPid(), env, backgrounds: ['121212', '101113'] });
  t.after(() => watch.close());
  await watch.act('quiet', { quietMs: 1500 });
  // Frames that changed nothing but the strip where a scroll bar of the list is drawn.
  const inBar = (f) => f.box[2] > 0 && f.box[0] >= list.right - 16 && f.box[0] + f.box[2] <= list.right + 16;
  return {
    async click(label, scope = 'body', { tailMs = 2500, watchMs = 8000 } = {}) {
      await markButton(app, label, scope);
      const at = await app.execute(() => {
        const r = document.querySelector('[data-e2e-target="1"]')?.getBoundingClientRect();
        return r ? { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) } : null;
      });
      assert.ok(at, `button ${label}`);
      const seen = await watch.act(`click ${at.x} ${at.y}`, { tailMs, watchMs });
      const bar = seen.frames.filter((f) => f.t > seen.at && inBar(f));
      return { count: bar.length, summary: `${bar.length} frames of the scroll bar alone, ` +
        `${bar.map((f) => Math.round(f.t - seen.at)).join(', ')} ms after the click (box ${bar[0]?.box})` };
    },
  };
}

// Removes every restore point (their room would be given to the refused write), fills the storage
// to the last character, then frees `room` characters (Latin-1 text costs a byte per character).
export async function leaveRoom(app, room) {
  await app.execute((filler, free) => {
    for (const key of Object.keys(localStorage)) if (key.startsWith('kstv.backup.store.')) localStorage.removeItem(key);
    let fits = 0;
    let refused = 8 * 1024 * 1024;
    while (refused - fits > 1) {
      const mid = Math.floor((fits + refused) / 2);
      try {
        localStorage.setItem(filler, 'x'.repeat(mid));
        fits = mid;
      } catch {
        refused = mid;
      }
    }
    localStorage.setItem(filler, 'x'.repeat(fits - free));
  }, FILLER, room);
}
