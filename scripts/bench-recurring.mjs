#!/usr/bin/env node
// Times the recurring items' work in the real app and prints the figures (not a test: nothing
// passes or fails here).
//
//   node scripts/bench-recurring.mjs [BUILD_DIR]     (default: $KESTAVO_BUILD_DIR, else build/)
//
// 1. Booking due items at start-up: 50 due items over a ledger of 10,000 entries (and, for the
//    ratio, over 100 entries). Timed twice in the page: the booking run the app makes at every
//    mount (read items and entries, book, write both), called on the app's own scoped storage;
//    and the same run through the app's `recurring_expenses_imported` listener until the history
//    shows the booked entries.
// 2. Catching up (the import path): 50 items each 24 months behind, with 10,000 entries given
//    (every third occurrence already among them), through catchUpRecurring and then
//    rollForwardDueDates; for the ratio, 50 items one month behind.
// 3. Opening the page "Wydatki cykliczne" with 200 items (and, for the ratio, 20): from the click
//    on the sidebar until its list, titled with every item, shows its first rows laid out.
// The rules of 1 and 2 are built from web/src into small scripts and run in the app's own engine.
// Each figure is the median of several runs. Targets: 1 and 2 under 200 ms, 3 under 50 ms.
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

if (process.argv[2]) process.env.KESTAVO_BUILD_DIR = path.resolve(process.argv[2]);

const { ensureDisplay, killAll, repoRoot } = await import('../tests/e2e/lib/harness.mjs');
const { ACCOUNT_PREFIX } = await import('../tests/e2e/lib/app.mjs');
const { loadAverageLine, median, timeInPage, withSeededApp } = await import('./bench-seeded.mjs');

const RUNS = 9;
const REPEATS = 10;
const webDir = path.join(repoRoot, 'web');

// The rules as one script each, exposing their module on a global of the page.
async function bundle(entry, globalName) {
  const vitePath = createRequire(path.join(webDir, 'package.json')).resolve('vite');
  const { build } = await import(pathToFileURL(vitePath).href);
  const result = await build({
    configFile: false,
    root: webDir,
    logLevel: 'silent',
    build: { write: false, minify: true, lib: { entry: path.join(webDir, entry), formats: ['iife'], name: globalName } },
  });
  return (Array.isArray(result) ? result[0] : result).output[0].code;
}

// Runs in the page: the seed data of every case, kept on the window for the timed runs.
function seed(prefix, sizes) {
  const iso = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  const now = new Date();
  const entriesOf = (count) => {
    const entries = [];
    for (let i = 0; i < count; i++) {
      // The 48 months before this one, so this month's history shows the booked entries alone.
      const d = new Date(now.getFullYear(), now.getMonth() - 1 - (i % 48), 1 + (i % 28));
      entries.push({ id: 1_600_000_000_000 + i, amount: 5 + (i % 300), desc: `Wpis ${i}`, date: iso(d), addedDate: iso(d), type: i % 7 ? 'expense' : 'income', tags: ['Dom'] });
    }
    return entries;
  };
  const lastMonth = iso(new Date(now.getFullYear(), now.getMonth() - 1, 1));
  const dueItems = (count, run) =>
    Array.from({ length: count }, (_, i) => ({
      id: 1_700_000_000_000 + i,
      name: `Cykl ${run}-${i + 1}`,
      desc: `Cykl ${run}-${i + 1}`,
      amount: 10 + i,
      type: i % 5 ? 'expense' : 'income',
      tag: 'Dom',
      dayOfMonth: 1,
      createdAt: lastMonth,
      lastAddedDate: lastMonth,
      nextDueDate: iso(new Date(now.getFullYear(), now.getMonth(), 1)),
    }));
  const pageItems = (count) =>
    Array.from({ length: count }, (_, i) => ({
      id: 1_800_000_000_000 + i,
      name: `Pozycja ${i + 1}`,
      desc: `Pozycja ${i + 1}`,
      amount: 10 + i,
      type: i % 4 ? 'expense' : 'income',
      tag: 'Dom',
      dayOfMonth: 1 + (i % 28),
      createdAt: iso(now),
      nextDueDate: iso(new Date(now.getFullYear(), now.getMonth() + 1, 1 + (i % 28))),
    }));
  window.__bench = { entriesOf, dueItems, pageItems, iso };
  const account = localStorage.getItem('kstv.activeAccount') || 'default';
  localStorage.setItem(`${prefix}${account}:kstv.txs`, JSON.stringify(entriesOf(sizes.entries)));
  localStorage.setItem(`${prefix}${account}:kstv.recurring_expenses`, JSON.stringify(pageItems(sizes.pageItems)));
  return sizes;
}

// Runs in the page: the booking run called directly, on fresh copies of the stored lists. The
// page's clock counts whole milliseconds, so each figure is the mean of REPEATS runs.
function timeBookingRun(entryCount, itemCount, run, repeats) {
  const b = window.__bench;
  const entriesText = JSON.stringify(b.entriesOf(entryCount));
  let total = 0;
  for (let r = 0; r < repeats; r++) {
    localStorage.setItem('kstv.txs', entriesText);
    localStorage.setItem('kstv.recurring_expenses', JSON.stringify(b.dueItems(itemCount, `d${run}.${r}`)));
    const start = performance.now();
    const outcome = window.KestavoBookingRules.processDueRecurring({ replaceEntries: () => {} });
    total += performance.now() - start;
    if (outcome !== 'booked') throw new Error(`booking run: ${outcome}`);
  }
  return total / repeats;
}

// Runs in the page: the app's own listener books, until the history shows the last booked entry.
function timeBookingThroughApp(timed, entryCount, itemCount, run) {
  const b = window.__bench;
  localStorage.setItem('kstv.txs', JSON.stringify(b.entriesOf(entryCount)));
  localStorage.setItem('kstv.recurring_expenses', JSON.stringify(b.dueItems(itemCount, `a${run}`)));
  const marker = `Cykl a${run}-1`;
  const shown = () =>
    document.querySelector('.history-card .history-result-count')?.textContent === `Wyniki: ${itemCount}` &&
    (document.querySelector('.history-card .history-list')?.textContent ?? '').includes(marker);
  return timed(() => window.dispatchEvent(new CustomEvent('recurring_expenses_imported')), shown, {
    what: `booking through the app, ${marker}`,
  });
}

// Runs in the page: catch-up and roll-forward of items `months` behind, with entries given.
function timeCatchUp(entryCount, itemCount, months, repeats) {
  const b = window.__bench;
  const now = new Date();
  const entries = b.entriesOf(entryCount);
  const items = Array.from({ length: itemCount }, (_, i) => {
    const day = 1 + (i % 28);
    const last = b.iso(new Date(now.getFullYear(), now.getMonth() - months, day));
    return { id: 1_900_000_000_000 + i, name: `Zaległa ${i}`, desc: `Zaległa ${i}`, amount: 20, type: 'expense', tag: 'Dom', dayOfMonth: day, createdAt: last, lastAddedDate: last, nextDueDate: b.iso(new Date(now.getFullYear(), now.getMonth() - months + 1, day)) };
  });
  // Every third missed occurrence is already booked.
  items.forEach((item, i) => {
    for (let m = months - 1; m >= 0; m -= 3) {
      entries.push({ id: 2_000_000_000_000 + i * 100 + m, amount: 20, desc: item.desc, date: b.iso(new Date(now.getFullYear(), now.getMonth() - m, item.dayOfMonth)), type: 'expense', linkedRecurringExpenseId: item.id });
    }
  });
  const today = b.iso(now);
  const given = entries.filter((e) => e.date <= today);
  const rules = window.KestavoCatchUpRules;
  let booked = 0;
  const start = performance.now();
  for (let r = 0; r < repeats; r++) {
    const { expenses, newTransactions } = rules.catchUpRecurring(items, given);
    const rolled = rules.rollForwardDueDates(expenses);
    if (rolled.length !== itemCount) throw new Error('catch-up lost items');
    booked = newTransactions.length;
  }
  return { ms: (performance.now() - start) / repeats, booked };
}

// Runs in the page: from the sidebar click until the page's rows are laid out.
function timeOpenPage(timed, count) {
  const button = [...document.querySelectorAll('aside.sidebar button')].find((b) => b.textContent.trim() === 'Cykliczne');
  // The title counts every item; the list draws the rows that fit and more as it is scrolled.
  const ready = () =>
    document.querySelector('.recurring-list-card h2')?.textContent === `Wydatki cykliczne (${count})` &&
    document.querySelectorAll('.recurring-row').length > 0;
  return timed(() => button.click(), ready, { what: `opening the page with ${count} items` });
}

function leavePage() {
  const button = [...document.querySelectorAll('aside.sidebar button')].find((b) => b.textContent.trim() === 'Pulpit');
  button.click();
  return new Promise((resolve) => {
    const wait = () => (document.querySelector('.history-card') ? resolve(true) : setTimeout(wait, 10));
    wait();
  });
}

async function measure(bookingScript, catchUpScript, sizes) {
  return withSeededApp({ seed, size: sizes, until: '.history-card', readyTimeoutMs: 20000 }, async (app) => {
    await app.execute(`${bookingScript}; window.KestavoBookingRules = KestavoBookingRules;`);
    await app.execute(`${catchUpScript}; window.KestavoCatchUpRules = KestavoCatchUpRules;`);
    await app.execute(seed, ACCOUNT_PREFIX, sizes);
    const open = [];
    for (let run = 0; run < RUNS; run++) {
      open.push(await timeInPage(app, timeOpenPage, sizes.pageItems));
      await app.evaluate(leavePage);
    }
    const run = [];
    const viaApp = [];
    const catchUp = [];
    let booked = 0;
    for (let i = 0; i < RUNS; i++) {
      run.push(await app.evaluate(timeBookingRun, sizes.entries, 50, i, REPEATS));
      viaApp.push(await timeInPage(app, timeBookingThroughApp, sizes.entries, 50, i));
      const c = await app.evaluate(timeCatchUp, sizes.entries, 50, sizes.months, REPEATS);
      catchUp.push(c.ms);
      booked = c.booked;
    }
    return { ...sizes, open: median(open), run: median(run), viaApp: median(viaApp), catchUp: median(catchUp), booked };
  });
}

const bookingScript = await bundle('src/recurring/processDue.ts', 'KestavoBookingRules');
const catchUpScript = await bundle('src/recurring/catchUp.ts', 'KestavoCatchUpRules');

await ensureDisplay();
try {
  const small = await measure(bookingScript, catchUpScript, { entries: 100, pageItems: 20, months: 1 });
  const large = await measure(bookingScript, catchUpScript, { entries: 10_000, pageItems: 200, months: 24 });
  const ms = (v) => `${v.toFixed(1)} ms`;
  const ratio = (a, b) => (a / b).toFixed(2);
  console.log(`booking 50 due items, run at mount:      ${ms(large.run)} over 10,000 entries, ${ms(small.run)} over 100 (ratio ${ratio(large.run, small.run)}); ${ratio(large.run, 200)} of the 200 ms target`);
  console.log(`  the same through the app until shown:  ${ms(large.viaApp)} over 10,000 entries, ${ms(small.viaApp)} over 100 (ratio ${ratio(large.viaApp, small.viaApp)}); ${ratio(large.viaApp, 200)} of the 200 ms target`);
  console.log(`catching up 50 items, 24 months behind: ${ms(large.catchUp)} (${large.booked} entries booked), 1 month behind over 100 entries ${ms(small.catchUp)} (ratio ${ratio(large.catchUp, small.catchUp)}); ${ratio(large.catchUp, 200)} of the 200 ms target`);
  console.log(`opening the page with 200 items:        ${ms(large.open)}, with 20 items ${ms(small.open)} (ratio ${ratio(large.open, small.open)}); ${ratio(large.open, 50)} of the 50 ms target`);
  console.log(`(median of ${RUNS} runs each; the booking run and the catch-up as the mean of ${REPEATS} within each run)`);
  console.log(loadAverageLine());
} finally {
  await killAll();
}
