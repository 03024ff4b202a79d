#!/usr/bin/env node
// Times the goals page in the real app and prints the figures (not a test: nothing passes or
// fails here).
//
//   node scripts/bench-goals.mjs [BUILD_DIR] [--sizes 100,10000,18000] [--runs N]
//   (BUILD_DIR default: $KESTAVO_BUILD_DIR, else build/)
//
// For 100 and 10,000 entries (one in ten a goal entry, spread over 20 goals) it seeds the
// active budget's storage, starts the page again and measures in the page:
//   - opening the goals page from the budget view until its 20 goal cards are laid out,
//   - recomputing the goals: from `budget_sync` (sent after one more goal entry was stored) until
//     the goal's card shows its new saved amount,
//   - for comparison, the same `budget_sync` while the settings page is shown: the ledger alone
//     re-reading its entries, until it has written them back.
// Automatic restore points do not exist yet in this build, so none are made while measuring.
// Each figure is the median of several runs. It prints both sizes, the ratio 10,000 / 100 and
// the target (each under 50 ms at 10,000 entries).
import os from 'node:os';
import path from 'node:path';

const argv = process.argv.slice(2);
let RUNS = 9;
let SIZES = [100, 10_000, 18_000];
for (let i = 0; i < argv.length; i++) {
  if (argv[i] === '--sizes') SIZES = argv[++i].split(',').map(Number);
  else if (argv[i] === '--runs') RUNS = Math.max(1, Number(argv[++i]) || RUNS);
  else process.env.KESTAVO_BUILD_DIR = path.resolve(argv[i]);
}

const { ensureDisplay, killAll } = await import('../tests/e2e/lib/harness.mjs');
const { median, withSeededApp } = await import('./bench-seeded.mjs');

const GOALS = 20;

// Runs in the page: stores `count` entries, every tenth paying into (or out of) one of the goals.
function seed(prefix, count) {
  const goalCount = 20;
  const words = ['Zakupy', 'Paliwo', 'Obiad', 'Czynsz', 'Bilety', 'Prąd', 'Kino', 'Apteka'];
  const colors = ['#8B5CF6', '#3B82F6', '#10B981', '#F59E0B', '#EF4444', '#EC4899', '#F97316', '#14B8A6'];
  const now = new Date();
  const iso = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  const goals = [];
  for (let g = 0; g < goalCount; g++) {
    goals.push({
      id: 1_500_000_000_000 + g,
      name: `Cel ${g + 1}`,
      targetAmount: 100_000,
      currentAmount: 0,
      deadline: iso(new Date(now.getFullYear() + 1, g % 12, 1 + g)),
      createdAt: iso(new Date(now.getFullYear() - 1, 0, 1)),
      color: colors[g % colors.length],
    });
  }
  const entries = [];
  let id = 1_600_000_000_000;
  for (let i = 0; i < count; i++) {
    const date = iso(new Date(now.getFullYear(), now.getMonth() - (i % 48), 1 + (i % 28)));
    const amount = 5 + (i % 300) + 0.25;
    if (i % 10 === 0) {
      const goal = goals[(i / 10) % goalCount];
      const withdrawal = (i / 10) % 7 === 3;
      entries.push({
        id: id++,
        amount,
        desc: `Cel: ${goal.name}${withdrawal ? ' (wypłata)' : ''}`,
        date,
        addedDate: date,
        type: withdrawal ? 'income' : 'expense',
        linkedGoalId: goal.id,
      });
    } else {
      entries.push({ id: id++, amount, desc: `${words[i % words.length]} ${i}`, date, addedDate: date, type: i % 7 === 0 ? 'income' : 'expense' });
    }
  }
  // Saved amounts as the goals page would have recomputed them.
  for (const goal of goals) {
    const sum = entries
      .filter((e) => e.linkedGoalId === goal.id)
      .reduce((total, e) => total + (e.type === 'expense' ? e.amount : -e.amount), 0);
    goal.currentAmount = Math.max(0, sum);
  }
  const account = localStorage.getItem('kstv.activeAccount') || 'default';
  localStorage.setItem(`${prefix}${account}:kstv.txs`, JSON.stringify(entries));
  localStorage.setItem(`${prefix}${account}:kstv.goals`, JSON.stringify(goals));
  return entries.length;
}

// Runs in the page: does the action and resolves with the milliseconds until `ready()` holds,
// the layout included.
function timeAction(kind, arg) {
  const prefix = '__kestavo_account__:';
  const account = localStorage.getItem('kstv.activeAccount') || 'default';
  const sidebarButton = (label) =>
    [...document.querySelectorAll('aside.sidebar button')].find(
      (b) => b.textContent.trim() === label || b.getAttribute('aria-label') === label || b.getAttribute('title') === label,
    );
  const cards = () => document.querySelectorAll('.goals-page .goal-card').length;
  let action;
  let ready;
  // Nothing on screen shows the ledger's write-back, so that check runs every millisecond.
  let polled = false;
  if (kind === 'open') {
    const button = sidebarButton('Cele oszczędnościowe');
    action = () => button.click();
    ready = () => cards() === arg.goals;
  } else if (kind === 'leave') {
    const button = sidebarButton('Pulpit');
    action = () => button.click();
    ready = () => !!document.querySelector('.history-card');
  } else if (kind === 'settings') {
    action = () => sidebarButton('Ustawienia').click();
    ready = () => !!document.querySelector('.settings-row');
  } else if (kind === 'ledgerOnly') {
    // The same kind of change on another page: one more entry, with an older single tag that the
    // ledger writes back in its current form once it has re-read and drawn the list.
    const key = `${prefix}${account}:kstv.txs`;
    const entries = JSON.parse(localStorage.getItem(key));
    const marker = `Pomiar ${Date.now()}`;
    entries.unshift({ id: Date.now(), amount: 1, desc: 'Pomiar', date: '2020-01-01', addedDate: '2020-01-01', type: 'expense', tag: marker });
    localStorage.setItem(key, JSON.stringify(entries));
    action = () => window.dispatchEvent(new CustomEvent('budget_sync'));
    ready = () => localStorage.getItem(key).includes(`"tags":["${marker}"]`);
    polled = true;
  } else {
    // One more contribution of 1 zł to the first goal, stored as another part would store it.
    const key = `${prefix}${account}:kstv.txs`;
    const entries = JSON.parse(localStorage.getItem(key));
    const goals = JSON.parse(localStorage.getItem(`${prefix}${account}:kstv.goals`));
    const goal = goals[0];
    entries.unshift({ id: Date.now(), amount: 1, desc: 'Pomiar', date: '2020-01-01', addedDate: '2020-01-01', type: 'expense', linkedGoalId: goal.id });
    localStorage.setItem(key, JSON.stringify(entries));
    const expected = `${(goal.currentAmount + 1).toFixed(2).replace('.', ',')} zł`;
    const card = () =>
      [...document.querySelectorAll('.goal-card')].find((c) => c.querySelector('.goal-name')?.textContent === goal.name);
    action = () => window.dispatchEvent(new CustomEvent('budget_sync'));
    ready = () => card()?.querySelector('.goal-figures')?.textContent.startsWith(expected) ?? false;
  }
  return new Promise((resolve, reject) => {
    const start = performance.now();
    const check = () => {
      if (!ready()) return false;
      void document.body.offsetHeight;
      resolve(performance.now() - start);
      return true;
    };
    const observer = new MutationObserver(() => {
      if (check()) observer.disconnect();
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    const poll = polled ? setInterval(() => check() && clearInterval(poll), 1) : undefined;
    action();
    if (check()) {
      observer.disconnect();
      clearInterval(poll);
    }
    setTimeout(() => {
      observer.disconnect();
      reject(new Error(`timed out: ${kind}`));
    }, 10000);
  });
}

async function measure(size) {
  return withSeededApp({ seed, size, until: '.history-card', readyTimeoutMs: 20000 }, async (app, seeded) => {
    const open = [];
    const recompute = [];
    const ledgerOnly = [];
    for (let run = 0; run < RUNS; run++) {
      open.push(await app.evaluate(timeAction, 'open', { goals: GOALS }));
      recompute.push(await app.evaluate(timeAction, 'recompute', {}));
      await app.evaluate(timeAction, 'settings', {});
      ledgerOnly.push(await app.evaluate(timeAction, 'ledgerOnly', {}));
      await app.evaluate(timeAction, 'leave', {});
    }
    return { size, seeded, open: median(open), recompute: median(recompute), ledgerOnly: median(ledgerOnly) };
  });
}

await ensureDisplay();
try {
  const results = [];
  for (const size of SIZES) results.push(await measure(size));
  for (const r of results) {
    console.log(
      `${String(r.size).padStart(6)} entries (${r.seeded / 10} goal entries, ${GOALS} goals): ` +
        `open goals page ${r.open.toFixed(1)} ms, recompute goals ${r.recompute.toFixed(1)} ms, ` +
        `budget_sync without the goals page ${r.ledgerOnly.toFixed(1)} ms (median of ${RUNS})`,
    );
  }
  const at = (n) => results.find((r) => r.size === n);
  const ratio = (a, b, what) => (at(a) && at(b) ? (at(b)[what] / at(a)[what]).toFixed(2) : '–');
  console.log(
    `ratio 10,000 / 100: open ${ratio(100, 10_000, 'open')}, recompute ${ratio(100, 10_000, 'recompute')}, ` +
      `without the goals page ${ratio(100, 10_000, 'ledgerOnly')}`,
  );
  console.log(
    `ratio 18,000 / 10,000 (linear: 1.8, target ≤ 2): recompute ${ratio(10_000, 18_000, 'recompute')}, ` +
      `without the goals page ${ratio(10_000, 18_000, 'ledgerOnly')}`,
  );
  console.log('target: each under 50 ms at 10,000 entries');
  // Other work on the machine slows every figure alike; the load tells how busy it was.
  console.log(`load average while measuring: ${os.loadavg().map((x) => x.toFixed(1)).join(', ')} on ${os.cpus().length} cores`);
} finally {
  await killAll();
}
