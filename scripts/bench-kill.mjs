#!/usr/bin/env node
// What a hard kill (SIGKILL) takes of an entry just added: figures only (not a test).
//
//   node scripts/bench-kill.mjs [BUILD_DIR] [--runs N] [--delays 0,50,100]
//   (BUILD_DIR default: $KESTAVO_BUILD_DIR, else build/; 5 runs of each delay by default)
//
// The app runs in a process group of its own, as when started from a terminal. For each target
// (the app's process alone; its whole group, the web engine's helpers too, as an out-of-memory
// kill of the group or the end of a login does) and each delay, it adds an expense, waits until
// its row shows, waits the delay and sends SIGKILL; the next start tells whether the entry was
// kept. Delays and targets take turns, so load that comes and goes falls on all alike.
//
// It also times what the program itself adds before the engine is handed the entry: from the
// moment the row is put into the page to the write of the entries list (which waits for the
// frame that shows the row), beside the page's frame interval.
import os from 'node:os';
import path from 'node:path';

const argv = process.argv.slice(2);
let RUNS = 5;
let DELAYS = [0, 50, 100, 200, 300, 400, 500];
for (let i = 0; i < argv.length; i++) {
  if (argv[i] === '--runs') RUNS = Math.max(1, Number(argv[++i]) || RUNS);
  else if (argv[i] === '--delays') DELAYS = argv[++i].split(',').map(Number);
  else process.env.KESTAVO_BUILD_DIR = path.resolve(argv[i]);
}

const { ensureDisplay, killAll, makeProfile, sleep, waitFor, waitGroupGone } = await import('../tests/e2e/lib/harness.mjs');
const { clickButton, openApp, storedList, typeInto } = await import('../tests/e2e/lib/app.mjs');

const AMOUNT = 'input[aria-label="Kwota transakcji"]';
const DESCRIPTION = '.entry-form-card .edit-description-picker input';
const TARGETS = ['app', 'group'];

await ensureDisplay();
const profile = makeProfile();

// Started in a group of its own; the group is known before anything can kill it.
async function start() {
  const app = await openApp({ profile, until: '.history-card', ownGroup: true });
  await waitFor(() => app.appGroup(), { timeoutMs: 5000, message: 'the app\'s own group' });
  return app;
}

// Types an expense and presses its button; resolves once the row shows (polled from here).
async function addEntry(app, desc) {
  await typeInto(app, AMOUNT, '12,50');
  await typeInto(app, DESCRIPTION, desc);
  await clickButton(app, 'Dodaj wydatek', '.entry-form-card');
  await app.waitForPage((d) => document.querySelector('.history-card .history-list')?.textContent.includes(d), {
    args: [desc], timeoutMs: 5000, intervalMs: 5, message: 'the new row',
  });
}

// In the page: when the row of `desc` is put in, and when the entries list holding it is written.
function watchWrite(app, desc) {
  return app.execute((d) => {
    // `frames`: frames that began between the two.
    const probe = { inserted: null, written: null, frames: 0 };
    window.__benchProbe = probe;
    const countFrames = () => {
      if (probe.written !== null) return;
      probe.frames += 1;
      requestAnimationFrame(countFrames);
    };
    const observer = new MutationObserver(() => {
      if (probe.inserted === null && document.querySelector('.history-card .history-list')?.textContent.includes(d)) {
        probe.inserted = performance.now();
        observer.disconnect();
        requestAnimationFrame(countFrames);
      }
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    const write = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (probe.written === null && String(key).endsWith('kstv.txs') && String(value).includes(d)) probe.written = performance.now();
      return write.apply(this, arguments);
    };
  }, desc);
}

const frameInterval = (app) => app.evaluate(() => new Promise((resolve) => {
  const times = [];
  const step = (t) => {
    times.push(t);
    if (times.length < 31) requestAnimationFrame(step);
    else resolve(times.slice(1).map((x, i) => x - times[i]).sort((a, b) => a - b)[15]);
  };
  requestAnimationFrame(step);
}));

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

try {
  // What the program adds: ten entries in one run.
  {
    const app = await start();
    const frame = await frameInterval(app);
    const gaps = [];
    const frames = [];
    for (let i = 0; i < 10; i++) {
      const desc = `Pomiar ${i}`;
      await watchWrite(app, desc);
      await addEntry(app, desc);
      const probe = await app.waitForPage(() => (window.__benchProbe.written !== null ? window.__benchProbe : null), { timeoutMs: 5000 });
      gaps.push(probe.written - probe.inserted);
      frames.push(probe.frames);
    }
    await app.kill();
    console.log(`From the row put into the page to the write of the entries list, 10 adds: median ${median(gaps).toFixed(1)} ms, ` +
      `max ${Math.max(...gaps).toFixed(1)} ms; frames begun in between: ${frames.join(', ')} ` +
      `(the page's frame interval, median of 30 while idle: ${frame.toFixed(1)} ms)`);
  }

  const plan = [];
  for (let run = 0; run < RUNS; run++) {
    for (let i = 0; i < DELAYS.length; i++) {
      for (const target of TARGETS) plan.push({ target, delayMs: DELAYS[(i + run) % DELAYS.length], run });
    }
  }
  const results = new Map();
  let previous = null;
  const settle = async (app) => {
    if (previous === null) return;
    const kept = (await storedList(app, 'kstv.txs')).some((e) => e.desc === previous.desc);
    const key = `${previous.target}:${previous.delayMs}`;
    results.set(key, [...(results.get(key) ?? []), kept]);
    previous = null;
  };
  for (const [n, step] of plan.entries()) {
    const app = await start();
    await settle(app);
    const group = app.appGroup();
    const desc = `Zabity ${step.target} po ${step.delayMs} ms (${n})`;
    await addEntry(app, desc);
    await sleep(step.delayMs);
    process.kill(step.target === 'group' ? -group : app.appPid(), 'SIGKILL');
    previous = { ...step, desc };
    // The helpers of a killed app end by themselves once they notice (what they still write, lands).
    await waitGroupGone(group, 10000);
    await app.kill();
  }
  const last = await start();
  await settle(last);
  await last.kill();

  console.log(`\nSIGKILL after the row shows: entries kept of ${RUNS} runs (the app in a process group of its own)`);
  console.log(`delay after the row | ${TARGETS.map((t) => (t === 'app' ? 'the app alone' : 'its whole group')).join(' | ')}`);
  for (const delayMs of DELAYS) {
    const cells = TARGETS.map((target) => {
      const kept = results.get(`${target}:${delayMs}`) ?? [];
      return `${kept.filter(Boolean).length}/${kept.length}`;
    });
    console.log(`${String(delayMs).padStart(6)} ms | ${cells.join(' | ')}`);
  }
  console.log(`load average after: ${os.loadavg().map((x) => x.toFixed(1)).join(', ')} on ${os.cpus().length} cores`);
} finally {
  await killAll();
  await profile.cleanup();
}
