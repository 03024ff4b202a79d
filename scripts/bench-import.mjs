#!/usr/bin/env node
// Times one-budget imports whose recurring items reach far back, in the real app, and prints the
// figures (not a test: nothing passes or fails).
//
//   node scripts/bench-import.mjs [BUILD_DIR [CASE...]]   (default: $KESTAVO_BUILD_DIR, else build/;
//                                                         CASE: 1-based numbers, all by default)
//   KESTAVO_BENCH_AGAINST=OTHER_BUILD_DIR: the same files in that build, paired case by case
//
// For each file: the milliseconds from picking it to the import's message, the message, and the
// longest stretch the page's thread is busy within 3 s after the message is closed (a heartbeat
// of message-channel pings). Today's date is the machine's; the counts below are near its year.
import path from 'node:path';
import os from 'node:os';

if (process.argv[2]) process.env.KESTAVO_BUILD_DIR = path.resolve(process.argv[2]);

const { START_PAGE, appBinary, ensureDisplay, launchApp, makeProfile } = await import('../tests/e2e/lib/harness.mjs');

// The driver waits 30 s for a script; a page frozen longer is reported as such.
const TIMEOUT_MS = 25_000;

// [label, number of items, their creation and due day]; the file is written in the page, since a
// text of megabytes takes longer through the driver than the import itself.
const CASES = [
  ['1 item from 1900-01-01', 1, '1900-01-01'],
  ['26 items from 1900-01-01 (the most bookings taken)', 26, '1900-01-01'],
  ['1 item from 0001-01-01', 1, '0001-01-01'],
  ['2,000 items from 1970-01-01', 2000, '1970-01-01'],
  ['20,000 items from 1970-01-01', 20000, '1970-01-01'],
];

const appReady = () => document.getElementById('preloader') === null && !!document.querySelector('.history-card');

// In the page: writes the file, picks it and resolves with the milliseconds until the app's dialog
// shows, and the file's size.
function untilDialog(count, createdAt, timeoutMs) {
  const item = (id) => ({ id, name: `Pozycja ${id}`, desc: `Pozycja ${id}`, amount: 10, type: 'expense', dayOfMonth: 1, createdAt, nextDueDate: createdAt });
  const text = JSON.stringify({ txs: [], taxTxs: [], recurringExpenses: Array.from({ length: count }, (_, i) => item(i + 1)) });
  const start = performance.now();
  return new Promise((resolve) => {
    const check = () => {
      const shown = document.querySelector('.app-dialog #app-dialog-text')?.textContent;
      if (!shown) return false;
      resolve({ ms: performance.now() - start, text: shown, bytes: text.length });
      return true;
    };
    const observer = new MutationObserver(() => check() && observer.disconnect());
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    setTimeout(() => resolve({ ms: null, text: 'no message', bytes: text.length }), timeoutMs);
    const input = document.querySelector('#settings-data input[type="file"]');
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'cykliczne.json', { type: 'application/json' }));
    input.files = transfer.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

// In the page: closes the dialog and resolves with the longest busy stretch within `windowMs`.
function busiestAfterClosing(windowMs) {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    let last = performance.now();
    let longest = 0;
    const end = last + windowMs;
    channel.port1.onmessage = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (now < end) channel.port2.postMessage(0);
      else resolve(longest);
    };
    channel.port2.postMessage(0);
    [...document.querySelectorAll('.app-dialog button')].find((b) => b.textContent.trim() === 'OK')?.click();
  });
}

async function timeImport(binary, count, createdAt) {
  const profile = makeProfile();
  const app = await launchApp({ profile, binary });
  try {
    await app.waitForAppReady();
    await app.waitForPage(appReady, { timeoutMs: 30000 });
    await app.execute(() => localStorage.setItem('kstv.backup.prefs', JSON.stringify({ startup: false, onchange: false, preimport: false })));
    await app.navigate(START_PAGE);
    await app.waitForPage(appReady, { timeoutMs: 30000 });
    await app.execute(() => [...document.querySelectorAll('.sidebar-nav .nav-item')].find((b) => b.textContent.trim() === 'Ustawienia').click());
    await app.waitForPage(() => !!document.querySelector('#settings-data'), { timeoutMs: 15000 });
    let shown;
    try {
      shown = await app.evaluate(untilDialog, count, createdAt, TIMEOUT_MS);
    } catch (error) {
      if (error.pageError) throw error;
      return { ms: null, text: 'the page did not answer for 30 s', busy: null, entries: 0, bytes: 0 };
    }
    const busy = shown.ms === null ? null : await app.evaluate(busiestAfterClosing, 3000);
    const entries = await app.execute(() => JSON.parse(localStorage.getItem('__kestavo_account__:default:kstv.txs') || '[]').length);
    return { ...shown, busy, entries };
  } finally {
    await app.kill();
    await profile.cleanup();
  }
}

const fmt = (ms) => (ms === null ? `> ${TIMEOUT_MS / 1000} s` : `${ms.toFixed(0)} ms`);
const kb = (results) => Math.max(...results.map(([, r]) => r.bytes)) / 1000;

await ensureDisplay();
const builds = [['this build', appBinary('automation')]];
if (process.env.KESTAVO_BENCH_AGAINST) builds.push(['against', path.join(path.resolve(process.env.KESTAVO_BENCH_AGAINST), 'src', 'main', 'kestavo-automation')]);
const chosen = new Set(process.argv.slice(3).map(Number));
for (const [index, [label, count, createdAt]] of CASES.entries()) {
  if (chosen.size > 0 && !chosen.has(index + 1)) continue;
  const results = [];
  for (const [name, binary] of builds) results.push([name, await timeImport(binary, count, createdAt)]);
  console.log(`${label} (${kb(results).toFixed(0)} KB):`);
  for (const [name, r] of results) {
    console.log(`  ${name}: message after ${fmt(r.ms)}, then busy at most ${r.busy === null ? '-' : `${r.busy.toFixed(0)} ms`}; ${r.entries} entries stored; "${r.text.slice(0, 90)}"`);
  }
  if (results.length === 2 && results[0][1].ms !== null && results[1][1].ms !== null) {
    console.log(`  ratio this / against: ${(results[0][1].ms / results[1][1].ms).toFixed(2)}×`);
  }
}
console.log(`load average: ${os.loadavg().map((n) => n.toFixed(2)).join(' ')}`);
