#!/usr/bin/env node
// Per-change benchmark on the X screen (prints figures, asserts nothing):
//   node scripts/bench-changes.mjs [[--build] DIR] [--runs N] [--sizes 100,10000]
//                                  [--compare-build DIR] [--tail-ms MS] [--verbose]
//                                  [--kinds one-char,month] [--frames DIR]
// Times what a person sees after a real press (XTest click or key through the X server): from
// the press to the frame where the change's own result is on screen ("result": the first frame
// from which every part of the window that holds the result stays within RESULT_TOLERANCE levels
// of each colour channel of how it ends, scripts/lib/screen-bench.mjs, see below; "strict": every
// pixel exactly as it ends, which also dates the result to a later repaint that changed nothing a
// person can see, such as anti-aliased corners 1 level off), to the first frame the window shows
// afterwards that changed more than the pressed control ("first"; XDamage and a grab of the
// window, tests/e2e/lib/x11-frames.c; the button's own pressed look is not the change), and to
// the last frame before the first pause of more than 0.5 s ("settled").
// The parts watched for the result:
//   - one-character change: the amount field (the blank page: its character);
//   - add and delete: the month's balance card and the history's result count, and for add the
//     history's first rows as well (the new row heads the month), for delete the removed row's
//     place (the row below moves up into it);
//   - edit: the edited row (under the "Zapisano zmiany." message).
//   Rows are watched without their buttons: the press moves the pointer off a button it had
//   left over a row (or a row moves under it), and the button's colour then fades over its
//   0.16 s transition, a frame or two after the result;
//   - month switch: the history's rows in view, the balance card and the month's name (not the
//     bar chart, whose animation is the library's own). Frames painted later than that, more than 0.5 s after it settled, are a tail
// (target: none); the program is watched until 1.5 s (--tail-ms) went by without a frame.
// Paired in one run, each program on an X screen of its own, interleaved in rotating order:
//   - the blank page: a minimal WebKitGTK 4.1 window of the app's size and background with an
//     empty page whose one character toggles on a click (a → b, b → a);
//   - the app (the automation build, its ledger seeded with each --sizes count of entries):
//     a one-character change (a digit typed into the entry form's amount field and taken away
//     again with Backspace, real key presses), adding an expense ("Dodaj wydatek"), editing its
//     amount ("Zapisz" in the edit dialog, which ends in the "Zapisano zmiany." message),
//     deleting it from its row, and switching to the previous month and back;
//   - with --compare-build, the same app actions in that build's app.
// --kinds times only the app's changes named, with the one-character change (add, edit and delete
// go together: each acts on the entry the one before made). --frames writes the window at each
// press and every frame after it, per program, into DIR (tests/e2e/lib/x11-frames.c), to find
// what a figure is made of. Round 0 warms up and is not counted. Caret blinking is switched off (GTK settings of the
// profile) for every program, so a typed character leaves no blinking behind.
// Prints every round, medians and ranges, the load average and the ratios, each beside the two
// medians it divides: the app's one-character change / the blank page's (target ≤ 1.4×), add,
// edit, delete and month at the largest size / the app's one-character change (≤ 1.3×) and / the
// same at the smallest (≤ 1.3×), timed to the result, strictly and to the first frame; and the
// frames of the tail. The targets are judged on the result (with its tolerance); the strict
// figure is shown beside it so that what the tolerance took away stays visible.
// Uses one Xvfb per program (started here).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { ACCOUNT_PREFIX, answerDialog, markButton, openApp, seedBudget } from '../tests/e2e/lib/app.mjs';
import {
  WindowWatch, killAll, makeProfile, repoRoot, startApp, startXvfb, waitFor,
} from '../tests/e2e/lib/harness.mjs';
import { seedLedger } from './lib/ledger-seed.mjs';
import {
  ENGINE_WINDOW_C, RESULT_TOLERANCE, changeFigures, compileProgram, fmtMs, loadAverage, resultFigure, stats,
} from './lib/screen-bench.mjs';

const ALL_KINDS = ['one-char', 'add', 'edit', 'delete', 'month'];

function parseArgs(argv) {
  const opts = {
    build: process.env.KESTAVO_BUILD_DIR || path.join(repoRoot, 'build'), runs: 5, sizes: [100, 10_000],
    compareBuild: null, tailMs: 1500, verbose: false, kinds: ALL_KINDS, frames: null,
  };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--build') opts.build = argv[++i];
    else if (argv[i] === '--compare-build') opts.compareBuild = argv[++i];
    else if (argv[i] === '--runs') opts.runs = Math.max(1, Number(argv[++i]) || 5);
    else if (argv[i] === '--sizes') opts.sizes = argv[++i].split(',').map(Number).filter((n) => n > 0);
    else if (argv[i] === '--tail-ms') opts.tailMs = Math.max(600, Number(argv[++i]) || 1500);
    else if (argv[i] === '--verbose') opts.verbose = true;
    else if (argv[i] === '--frames') opts.frames = path.resolve(argv[++i]);
    else if (argv[i] === '--kinds') {
      // Every ratio is taken against the one-character change.
      const asked = ['one-char', ...argv[++i].split(',')];
      if (asked.some((k) => ['add', 'edit', 'delete'].includes(k))) asked.push('add', 'edit', 'delete');
      opts.kinds = ALL_KINDS.filter((k) => asked.includes(k));
    }
    else if (!argv[i].startsWith('-')) opts.build = argv[i];
    else if (argv[i] === '--help' || argv[i] === '-h') {
      console.log('usage: node scripts/bench-changes.mjs [--build DIR] [--runs N] [--sizes 100,10000] ' +
        '[--compare-build DIR] [--tail-ms MS] [--verbose] [--kinds one-char,add,edit,delete,month] [--frames DIR]');
      process.exit(0);
    } else {
      console.error(`unknown argument ${argv[i]}`);
      process.exit(2);
    }
  }
  return opts;
}

// An empty page whose one character toggles on every click anywhere in the window.
const TOGGLE_PAGE = '<!doctype html><body style="margin:0;height:100vh;background:#121212;color:#eaeaea" ' +
  'onclick="var t=document.getElementById(\'t\');t.textContent=t.textContent===\'a\'?\'b\':\'a\'">' +
  '<span id="t">a</span></body>';

const BACKGROUNDS = ['121212', '101113'];

// Where each program's frames go (--frames), or null.
let framesDir = null;
function watchEnv(env, name) {
  if (!framesDir) return env;
  const dir = path.join(framesDir, name.replace(/\W+/g, '-'));
  fs.mkdirSync(dir, { recursive: true });
  return { ...env, X11_FRAMES_DUMP: dir };
}

// A profile on a screen of its own, with the caret steady.
async function makeSubjectProfile() {
  const screen = await startXvfb();
  const profile = makeProfile();
  fs.mkdirSync(path.join(profile.configHome, 'gtk-3.0'), { recursive: true });
  fs.writeFileSync(path.join(profile.configHome, 'gtk-3.0', 'settings.ini'), '[Settings]\ngtk-cursor-blink = false\n');
  const env = { DISPLAY: screen.display };
  return {
    profile, env, screen,
    async cleanup() {
      await profile.cleanup();
      await screen.stop();
    },
  };
}

async function startBlankPage(exe) {
  const s = await makeSubjectProfile();
  const proc = startApp({ profile: s.profile, binary: exe, env: s.env, args: [TOGGLE_PAGE] });
  await proc.waitForWindow({ timeoutMs: 30000 });
  const watch = await WindowWatch.open({ pid: proc.pid, env: watchEnv(s.profile.env(s.env), 'blank page'), backgrounds: BACKGROUNDS });
  await watch.act('quiet', { quietMs: 1500 });
  const x = Math.round(watch.size.width / 2);
  const y = Math.round(watch.size.height / 2);
  // The character, at the page's top left corner.
  const regions = [{ x: 0, y: 0, width: 40, height: 40 }];
  return {
    name: 'blank page',
    kinds: ['one-char'],
    async round(tailMs) {
      const out = { 'one-char': [] };
      for (let i = 0; i < 2; i++) out['one-char'].push(await watch.act(`click ${x} ${y}`, { tailMs, regions }));
      return out;
    },
    async close() {
      watch.close();
      await s.cleanup();
    },
  };
}

// Page helpers, run in the page.
function setField(css, value) {
  const el = document.querySelector(css);
  if (!el) return false;
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, value);
  el.dispatchEvent(new Event('input', { bubbles: true }));
  return true;
}

// The marked element's box in window coordinates, scrolled into view when it is not.
function markedBox() {
  const el = document.querySelector('[data-e2e-target="1"]');
  if (!el) return null;
  let r = el.getBoundingClientRect();
  if (r.top < 0 || r.bottom > innerHeight || r.left < 0 || r.right > innerWidth) {
    el.scrollIntoView({ block: 'center' });
    r = el.getBoundingClientRect();
  }
  return { left: r.left, top: r.top, width: r.width, height: r.height };
}

// The boxes (window pixels, cut to the window) of the parts that hold a change's result: for each
// [css, text, maxHeight, cut], the first element matching css (and containing text, when given), at
// most maxHeight pixels of it from its top, and, with `cut`, only the part left of every element
// matching `cut` inside it in that height.
function regionBoxes(parts) {
  const boxes = [];
  for (const [css, text, maxHeight, cut] of parts) {
    const el = [...document.querySelectorAll(css)].find((e) => !text || e.textContent.includes(text));
    if (!el) return { missing: css };
    const r = el.getBoundingClientRect();
    const top = Math.max(0, r.top);
    const bottom = Math.min(innerHeight, r.bottom, maxHeight ? top + maxHeight : Infinity);
    const left = Math.max(0, r.left);
    // Without a scroll bar of its own: its thumb follows the list's length, not the change.
    const inner = el.clientWidth > 0 && el.clientWidth < r.width ? r.left + el.clientLeft + el.clientWidth : r.right;
    let right = Math.min(innerWidth, inner);
    for (const c of cut ? el.querySelectorAll(cut) : []) {
      const b = c.getBoundingClientRect();
      if (b.width > 0 && b.bottom > top && b.top < bottom) right = Math.min(right, b.left);
    }
    if (bottom <= top || right <= left) return { missing: css };
    boxes.push({ x: left, y: top, width: right - left, height: bottom - top });
  }
  return { boxes };
}

const BALANCE = ['section[aria-label="Saldo"]'];
const COUNT = ['.history-result-count'];
// A row's buttons (see above).
const ROW_BUTTONS = '.history-row-actions > *';
const FIRST_ROWS = ['.history-card .history-list', '', 160, ROW_BUTTONS];
const ROW = (label) => ['.history-card .history-item', label, 0, ROW_BUTTONS];
const ROWS_IN_VIEW = ['.history-card .history-list'];
const MONTH_NAME = ['.month-navigation-value'];

// Room around a pressed control for its focus ring and shadow.
const RING = 8;

const AMOUNT = 'input[aria-label="Kwota transakcji"]';

async function openSeededApp(binary, size, name, kinds = ALL_KINDS) {
  const s = await makeSubjectProfile();
  const app = await openApp({ profile: s.profile, binary, env: s.env, until: '.history-card', timeoutMs: 30000 });
  const seeded = await seedBudget(app, seedLedger, { arg: size, until: '.history-card', timeoutMs: 60000 });
  const pid = await waitFor(() => app.appPid(), { timeoutMs: 10000, message: 'the app process' });
  const watch = await WindowWatch.open({ pid, env: watchEnv(s.profile.env(s.env), name), backgrounds: BACKGROUNDS });
  const inner = await app.execute(() => [innerWidth, innerHeight]);
  if (inner[0] !== watch.size.width || inner[1] !== watch.size.height) {
    throw new Error(`the page (${inner}) does not fill the window (${watch.size.width}x${watch.size.height})`);
  }
  await watch.act('quiet', { quietMs: 1500 });
  const labels = await app.execute(() => {
    const names = ['styczeń', 'luty', 'marzec', 'kwiecień', 'maj', 'czerwiec', 'lipiec', 'sierpień', 'wrzesień',
      'październik', 'listopad', 'grudzień'];
    const d = new Date();
    const prev = new Date(d.getFullYear(), d.getMonth() - 1, 1);
    return { current: `${names[d.getMonth()]} ${d.getFullYear()}`, previous: `${names[prev.getMonth()]} ${prev.getFullYear()}` };
  });
  let count = 0;
  const regionsOf = async (parts) => {
    const found = await app.execute(regionBoxes, parts);
    if (found.missing) throw new Error(`${name}: no ${found.missing} to watch`);
    return found.boxes;
  };
  const clickMarked = async (tailMs, parts) => {
    const b = await app.execute(markedBox);
    if (!b) throw new Error('nothing marked to click');
    const regions = await regionsOf(parts);
    const seen = await watch.act(`click ${Math.round(b.left + b.width / 2)} ${Math.round(b.top + b.height / 2)}`, { tailMs, regions });
    seen.pressed = { x: b.left - RING, y: b.top - RING, width: b.width + 2 * RING, height: b.height + 2 * RING };
    return seen;
  };
  const check = (fn, what, ...args) =>
    app.waitForPage(fn, { args, timeoutMs: 10000, message: `${name}: ${what}` });
  const rowsHave = (text) => (document.querySelector('.history-card .history-list')?.textContent ?? '').includes(text);
  return {
    name,
    size,
    seeded,
    kinds,
    async round(tailMs) {
      const out = Object.fromEntries(kinds.map((k) => [k, []]));
      const label = `Pomiar ${size} ${count++}`;
      if (kinds.includes('one-char')) {
        // One character more and one less in the amount field, typed with the field focused.
        await app.execute(setField, AMOUNT, '1');
        await app.execute((css) => {
          const el = document.querySelector(css);
          el.focus();
          el.setSelectionRange(el.value.length, el.value.length);
        }, AMOUNT);
        // A first key that types nothing: the field's keyboard focus ring is drawn on it.
        await watch.act('key End', { tailMs: 300, watchMs: 2000 });
        const regions = await regionsOf([[AMOUNT]]);
        out['one-char'].push(await watch.act('key 2', { tailMs, regions }));
        out['one-char'].push(await watch.act('key BackSpace', { tailMs, regions }));
        const typed = await app.execute((css) => document.querySelector(css).value, AMOUNT);
        if (typed !== '1') throw new Error(`${name}: the amount field holds "${typed}" after 2 and Backspace`);
      }
      if (kinds.includes('add')) {
        // Dated on the month's last day, so the new row heads the month.
        await app.execute(setField, AMOUNT, '12,50');
        await app.execute(setField, '.entry-form-card .edit-description-picker input', label);
        await app.execute((css) => {
          const now = new Date();
          const last = new Date(now.getFullYear(), now.getMonth() + 1, 0);
          const iso = `${last.getFullYear()}-${String(last.getMonth() + 1).padStart(2, '0')}-${String(last.getDate()).padStart(2, '0')}`;
          const el = document.querySelector(css);
          Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, iso);
          el.dispatchEvent(new Event('input', { bubbles: true }));
          document.activeElement?.blur();
        }, '.entry-form-card input[type="date"]');
        await markButton(app, 'Dodaj wydatek', '.entry-form-card');
        out.add.push(await clickMarked(tailMs, [BALANCE, COUNT, FIRST_ROWS]));
        await check(rowsHave, `the added row ${label}`, label);

        await app.click(await markButton(app, `Edytuj wpis ${label}`, '.history-card'));
        await app.waitForElement('.edit-transaction-modal', { timeoutMs: 5000 });
        await app.execute(setField, '.edit-transaction-modal input[aria-label="Kwota"]', '21,75');
        await markButton(app, 'Zapisz', '.edit-transaction-modal');
        out.edit.push(await clickMarked(tailMs, [ROW(label)]));
        await answerDialog(app);

        await markButton(app, `Usuń wpis ${label}`, '.history-card');
        out.delete.push(await clickMarked(tailMs, [BALANCE, COUNT, ROW(label)]));
        await check((text) => !(document.querySelector('.history-card .history-list')?.textContent ?? '').includes(text),
          `the deleted row ${label} gone`, label);
      }
      if (!kinds.includes('month')) return out;
      await markButton(app, 'Poprzedni miesiąc', '.month-navigation');
      out.month.push(await clickMarked(tailMs, [ROWS_IN_VIEW, BALANCE, MONTH_NAME]));
      await check((l) => document.querySelector('.month-navigation-value')?.textContent === l, 'previous month', labels.previous);
      await markButton(app, 'Następny miesiąc', '.month-navigation');
      out.month.push(await clickMarked(tailMs, [ROWS_IN_VIEW, BALANCE, MONTH_NAME]));
      await check((l) => document.querySelector('.month-navigation-value')?.textContent === l, 'this month', labels.current);
      return out;
    },
    async stored() {
      return app.execute(
        (prefix) => JSON.parse(localStorage.getItem(`${prefix}default:kstv.txs`) || '[]').length,
        ACCOUNT_PREFIX,
      );
    },
    async close() {
      watch.close();
      await app.quit().catch(() => app.kill());
      await s.cleanup();
    },
  };
}

const pad = (s, n) => String(s).padEnd(n);
const range = (st) => `${fmtMs(st.median)} (${st.min.toFixed(0)}–${st.max.toFixed(0)})`;

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  framesDir = opts.frames;
  const binaryOf = (build) => path.join(path.resolve(build), 'src', 'main', 'kestavo-automation');
  for (const b of [opts.build, opts.compareBuild].filter(Boolean)) {
    if (!fs.existsSync(binaryOf(b))) {
      console.error(`no ${binaryOf(b)}: build the project first (cmake --build ${b})`);
      process.exit(2);
    }
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kestavo-bench-changes-'));
  const subjects = [];
  try {
    const engine = compileProgram(work, 'engine-window', ENGINE_WINDOW_C, { engine: true });
    console.log(`Changes on the X screen: ${opts.runs} rounds (+1 warm-up), order rotating, one Xvfb per program; ` +
      `press → first frame and → settled (last frame before a pause of more than 0.5 s); ` +
      `tail = frames later than 0.5 s after settled (watched until ${opts.tailMs} ms without a frame)`);
    console.log(`load average before: ${loadAverage()}`);
    subjects.push(await startBlankPage(engine));
    const builds = [['app', opts.build]];
    if (opts.compareBuild) builds.push(['compared', opts.compareBuild]);
    for (const [tag, build] of builds) {
      for (const size of opts.sizes) {
        const s = await openSeededApp(binaryOf(build), size, `${tag} ${size}`, opts.kinds);
        subjects.push(s);
        console.log(`  ${s.name}: ${s.seeded} entries seeded (${build})`);
      }
    }

    const results = new Map(subjects.map((s) => [s.name, {}]));
    for (let round = 0; round <= opts.runs; round++) {
      if (round > 0) console.log(`round ${round} (load ${loadAverage()})`);
      const order = subjects.map((_, i) => subjects[(i + round) % subjects.length]);
      for (const s of order) {
        const raw = await s.round(opts.tailMs);
        if (round === 0) continue;
        const parts = [];
        for (const [kind, list] of Object.entries(raw)) {
          const into = (results.get(s.name)[kind] ??= []);
          for (const r of list) {
            const strict = resultFigure(r, { tolerance: 0 });
            const f = {
              ...changeFigures(r, { pressed: r.pressed }), ...resultFigure(r),
              strict: strict.result, strictUnchanged: strict.unchanged,
            };
            into.push(f);
            parts.push(`${kind} ${f.result.toFixed(0)}/${f.strict.toFixed(0)}/${f.first.toFixed(0)}/${f.settled.toFixed(0)}` +
              `${f.unchanged ? ` (${f.unchanged} part unchanged)` : ''}` +
              `${f.strictUnchanged !== f.unchanged ? ` (strictly ${f.strictUnchanged} unchanged)` : ''}` +
              `${f.late ? ` +${f.late} late in [${f.lateBox}]` : ''}`);
            if (opts.verbose) {
              // Per frame: ms from the press, [changed box], {region checksums} <levels from the end>.
              console.log(`    ${s.name} ${kind}: ${r.frames.map((x) => `${(x.t - r.at).toFixed(0)}[${x.box}]` +
                `{${x.regions ?? ''}}${x.dist ? `<${x.dist}>` : ''}`).join(' ')}` +
                ` regions at the press {${r.regions ?? ''}}${r.pressDist ? `<${r.pressDist}>` : ''}` +
                `${r.same.length ? `; same ${r.same.map((t) => (t - r.at).toFixed(0)).join(' ')}` : ''}`);
            }
          }
        }
        console.log(`  ${pad(s.name, 16)} ${parts.join('  ')}`);
      }
    }

    const fig = (name, kind, key) => stats((results.get(name)[kind] ?? []).map((f) => f[key]));
    console.log(`round figures: result/strict/first/settled ms (result: within ${RESULT_TOLERANCE} levels of the end, strict: every pixel as it ends)`);
    console.log('medians (range), ms from the press: result on screen | strict result | first frame beyond the pressed control | settled | changes with a tail (late frames, late damage events)');
    for (const s of subjects) {
      for (const kind of s.kinds) {
        const list = results.get(s.name)[kind] ?? [];
        const tails = list.filter((f) => f.late > 0).length;
        const late = list.reduce((n, f) => n + f.late, 0);
        const damage = list.reduce((n, f) => n + f.lateDamage, 0);
        console.log(`  ${pad(s.name, 16)} ${pad(kind, 9)} ${pad(range(fig(s.name, kind, 'result')), 26)} ` +
          `${pad(range(fig(s.name, kind, 'strict')), 26)} ${pad(range(fig(s.name, kind, 'first')), 26)} ` +
          `${pad(range(fig(s.name, kind, 'settled')), 26)} ${tails}/${list.length} (${late}, ${damage})`);
      }
    }

    const ratio = (a, ka, b, kb, key) => fig(a, ka, key).median / fig(b, kb, key).median;
    // A ratio with the two medians it divides, so no ratio is met by a slower reference.
    const shown = (a, ka, b, kb, key) =>
      `${ratio(a, ka, b, kb, key).toFixed(2)}× (${fig(a, ka, key).median.toFixed(1)} / ${fig(b, kb, key).median.toFixed(1)} ms)`;
    const both = (a, ka, b, kb) => `result ${shown(a, ka, b, kb, 'result')}, ` +
      `strict ${shown(a, ka, b, kb, 'strict')}, first ${shown(a, ka, b, kb, 'first')}`;
    const small = Math.min(...opts.sizes);
    const large = Math.max(...opts.sizes);
    for (const [tag] of builds) {
      console.log(`${tag}:`);
      const line = (label, figures, target) => console.log(`  ${pad(label, 36)} ${pad(figures, 110)} (target ≤ ${target}, on the result)`);
      for (const size of opts.sizes) {
        line(`one-char at ${size} / blank page one-char`, both(`${tag} ${size}`, 'one-char', 'blank page', 'one-char'), '1.4×');
      }
      for (const kind of ['add', 'edit', 'delete', 'month'].filter((k) => opts.kinds.includes(k))) {
        line(`${kind} at ${large} / one-char at ${large}`, both(`${tag} ${large}`, kind, `${tag} ${large}`, 'one-char'), '1.3×');
        if (large !== small) line(`${kind} at ${large} / at ${small}`, both(`${tag} ${large}`, kind, `${tag} ${small}`, kind), '1.3×');
      }
      const late = opts.sizes.map((size) => {
        const n = Object.values(results.get(`${tag} ${size}`)).flat().reduce((m, f) => m + f.late, 0);
        return `${n} at ${size}`;
      });
      console.log(`  frames later than 0.5 s after a change settled: ${late.join(', ')}  (target: none)`);
    }
    if (opts.compareBuild) {
      console.log('app / compared, timed to the result (then strictly, then settled):');
      for (const size of opts.sizes) {
        console.log(`  at ${size}: ` + opts.kinds
          .map((k) => `${k} ${shown(`app ${size}`, k, `compared ${size}`, k, 'result')}` +
            ` [strict ${shown(`app ${size}`, k, `compared ${size}`, k, 'strict')},` +
            ` settled ${shown(`app ${size}`, k, `compared ${size}`, k, 'settled')}]`).join(', '));
      }
    }
    for (const s of subjects.filter((x) => x.stored)) {
      const stored = await s.stored();
      if (stored !== s.seeded) console.log(`  note: ${s.name} holds ${stored} entries, seeded ${s.seeded}`);
    }
    console.log(`load average after: ${loadAverage()}`);
  } finally {
    for (const s of subjects) await s.close().catch(() => {});
    await killAll();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

await main();
process.exit(0);
