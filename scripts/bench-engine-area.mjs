#!/usr/bin/env node
// What the web engine alone spends on a frame, by the area a change repaints (prints figures,
// asserts nothing):
//   node scripts/bench-engine-area.mjs [[--build] DIR] [--frames N]
// A minimal engine window of the app's size and background (scripts/lib/screen-bench.mjs), rendered
// as the app renders (the rendering variables its own web process runs with, read from a started
// app of DIR), shows an empty page that changes one thing per frame: one character, or the colour
// of a plain box of a given area, or a window-wide layer shown and hidden (a dialog's backdrop).
// The page times each change to the task after the frame that paints it (requestAnimationFrame,
// then a 0 ms timer), N times each (default 60), and reports the medians in its title. Nothing is
// drawn inside the boxes: these are floors below which no change of the app that repaints as much
// can go, whatever the app does. The app's own view grid is 1500×788 in its 1640×930 window.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { killAll, makeProfile, repoRoot, startApp, startXvfb, waitFor } from '../tests/e2e/lib/harness.mjs';
import { ENGINE_WINDOW_C, compileProgram, loadAverage } from './lib/screen-bench.mjs';

function parseArgs(argv) {
  const opts = { build: process.env.KESTAVO_BUILD_DIR || path.join(repoRoot, 'build'), frames: 60 };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--build') opts.build = argv[++i];
    else if (argv[i] === '--frames') opts.frames = Math.max(5, Number(argv[++i]) || 60);
    else if (argv[i] === '--help' || argv[i] === '-h') {
      console.log('usage: node scripts/bench-engine-area.mjs [--build DIR] [--frames N]');
      process.exit(0);
    } else if (!argv[i].startsWith('-')) opts.build = argv[i];
    else {
      console.error(`unknown argument ${argv[i]}`);
      process.exit(2);
    }
  }
  return opts;
}

const RENDERING_VARIABLES = ['WEBKIT_SKIA_ENABLE_CPU_RENDERING', 'GDK_GL', 'WEBKIT_DISABLE_COMPOSITING_MODE'];

// The rendering variables of the web process whose parent is `pid`, or null before it runs.
function renderingOf(pid) {
  for (const task of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${task}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(fields[1]) !== pid || !stat.includes('(WebKitWebProces')) continue;
    const env = {};
    for (const entry of fs.readFileSync(`/proc/${task}/environ`, 'utf8').split('\0')) {
      const eq = entry.indexOf('=');
      if (RENDERING_VARIABLES.includes(entry.slice(0, eq))) env[entry.slice(0, eq)] = entry.slice(eq + 1);
    }
    return env;
  }
  return null;
}

// The changes, each a box [left, top, width, height] whose colour toggles, or a window-wide layer.
const CHANGES = [
  ['one character', null],
  ['10 % of the window (300×508)', [108, 112, 300, 508]],
  ['25 % of the window (750×508)', [108, 112, 750, 508]],
  ['50 % of the window (1500×508)', [108, 112, 1500, 508]],
  ['the app\'s view grid (1500×788)', [108, 112, 1500, 788]],
  ['a window-wide layer (1640×930)', 'layer'],
];

function areaPage(frames) {
  const script = `
    var changes = ${JSON.stringify(CHANGES)}, frames = ${frames}, out = [];
    var t = document.getElementById('t');
    function median(xs) { xs.sort(function (a, b) { return a - b; }); return xs[Math.floor(xs.length / 2)]; }
    function run(i) {
      if (i === changes.length) { document.title = 'done ' + out.join(' '); return; }
      var what = changes[i][1], el = null;
      if (what === 'layer') {
        el = document.createElement('div');
        el.style.cssText = 'position:fixed;inset:0;background:rgba(0,0,0,0.5);display:none';
        document.body.appendChild(el);
      } else if (what) {
        el = document.createElement('div');
        el.style.cssText = 'position:absolute;left:' + what[0] + 'px;top:' + what[1] + 'px;width:' + what[2] +
          'px;height:' + what[3] + 'px;background:#1c1a22';
        document.body.appendChild(el);
      }
      var times = [], n = 0;
      function change() {
        if (!el) t.textContent = t.textContent === 'a' ? 'b' : 'a';
        else if (what === 'layer') el.style.display = el.style.display === 'none' ? 'block' : 'none';
        else el.style.background = n % 2 ? '#1c1a22' : '#2a2733';
      }
      function step() {
        var t0 = performance.now();
        change();
        requestAnimationFrame(function () {
          setTimeout(function () {
            times.push(performance.now() - t0);
            if (++n < frames) step();
            else { if (el) el.remove(); out.push(median(times).toFixed(1)); setTimeout(function () { run(i + 1); }, 300); }
          }, 0);
        });
      }
      // A first frame of the new box before the timing starts.
      requestAnimationFrame(function () { setTimeout(step, 100); });
    }
    setTimeout(function () { run(0); }, 1500);`;
  return '<!doctype html><body style="margin:0;height:100vh;background:#121212;color:#eaeaea">' +
    `<span id="t">a</span><script>${script}</script></body>`;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const shipped = path.join(path.resolve(opts.build), 'src', 'main', 'kestavo');
  if (!fs.existsSync(shipped)) {
    console.error(`no ${shipped}: build the project first (cmake --build ${opts.build})`);
    process.exit(2);
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kestavo-bench-area-'));
  const screen = await startXvfb();
  try {
    console.log(`load average before: ${loadAverage()}`);
    // How the app renders on this machine.
    const appProfile = makeProfile();
    const app = startApp({ profile: appProfile, binary: shipped, env: { DISPLAY: screen.display } });
    await app.waitForWindow({ timeoutMs: 30000 });
    const rendering = await waitFor(() => renderingOf(app.pid), { timeoutMs: 15000, message: 'the app\'s web process' });
    signalStop(app);
    await appProfile.cleanup();
    console.log(`the app's rendering here: ${JSON.stringify(rendering)}`);

    const engine = compileProgram(work, 'engine-window', ENGINE_WINDOW_C, { engine: true });
    const profile = makeProfile();
    const page = startApp({ profile, binary: engine, env: { DISPLAY: screen.display, ...rendering }, args: [areaPage(opts.frames)] });
    let title = '';
    page.child.stdout.on('data', (d) => {
      for (const line of String(d).split('\n')) if (line.startsWith('title done ')) title = line.slice('title done '.length);
    });
    await waitFor(() => title, { timeoutMs: 30000 + opts.frames * CHANGES.length * 200, message: 'the page\'s figures' });
    await profile.cleanup();
    const figures = title.split(' ').map(Number);
    const base = figures[0];
    console.log(`medians of ${opts.frames} frames, ms from the change to the task after its frame (ratio to one character):`);
    CHANGES.forEach(([name], i) => {
      console.log(`  ${name.padEnd(34)} ${figures[i].toFixed(1).padStart(6)} ms  ${(figures[i] / base).toFixed(1)}×`);
    });
    console.log(`load average after: ${loadAverage()}`);
  } finally {
    await killAll();
    await screen.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

function signalStop(proc) {
  try {
    process.kill(proc.pid, 'SIGTERM');
  } catch {
    // gone already
  }
}

await main();
process.exit(0);
