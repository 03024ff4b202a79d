#!/usr/bin/env node
// Times the goals page in the real app and prints the figures (not a test: nothing passes or
// fails here).
//
//   node scripts/bench-goals.mjs [BUILD_DIR] [--sizes 100,10000,18000] [--runs N]
//                                [--rounds N] [--compare-build OTHER_BUILD_DIR]
//   (BUILD_DIR default: $KESTAVO_BUILD_DIR, else build/; with --compare-build both builds are
//   timed in the same run, round by round in rotating order, and their ratio printed)
//
// For 100 and 10,000 entries (one in ten a goal entry, spread over 20 goals) it seeds the
// active budget's storage, starts the page again and measures in the page:
//   - opening the goals page from the budget view until its 20 goal cards are laid out,
//   - recomputing the goals after another part's change: from `budget_sync` (sent after one more
//     goal entry was stored by the benchmark itself, a text the app has not seen) until the goal's
//     card shows its new saved amount,
//   - funding a goal ("Zasil cel", 1 zł into the first goal): from the press of "Dodaj" until the
//     card shows the new amount; the goals are recomputed twice in it (the goal funded, then every
//     goal on `budget_sync`),
//   - for comparison, the same `budget_sync` while the settings page is shown: the ledger alone
//     re-reading its entries, until it has written them back.
// Automatic restore points are switched off, so none is made while measuring.
// Each figure is the median (and range) of several runs. It prints every size, the ratios
// 10,000 / 100 and 18,000 / 10,000, the target (each under 50 ms at 10,000 entries) and the load,
// and, for a compared build that kept an index of the entries by goal and set the mark
// "kestavo-goal-entries-read", what each recompute read: entries read to find each goal's entries
// (all of them when the list was grouped whole), how many times the list was grouped whole, and
// the goal entries summed. The app walks every entry in each recompute and prints "–".
const { ensureDisplay, killAll } = await import('../tests/e2e/lib/harness.mjs');
const { benchArgs, interleaved, loadAverageLine, median, medianAndRange, timeInPage, withSeededApp } = await import('./bench-seeded.mjs');

const { runs: RUNS, sizes: SIZES, rounds: ROUNDS, builds: BUILDS } = benchArgs(process.argv.slice(2), {
  runs: 9,
  sizes: [100, 10_000, 18_000],
});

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
  localStorage.setItem(
    'kstv.backup.prefs',
    JSON.stringify({ startup: false, onchange: false, preclear: false, preimport: false, daily: false, monthly: false, enabled: false }),
  );
  return entries.length;
}

// Runs in the page: sets up the action and times it until `ready()` holds, the layout included.
function timeAction(timed, kind, arg) {
  const prefix = '__kestavo_account__:';
  const account = localStorage.getItem('kstv.activeAccount') || 'default';
  const sidebarButton = (label) =>
    [...document.querySelectorAll('aside.sidebar button')].find(
      (b) => b.textContent.trim() === label || b.getAttribute('aria-label') === label || b.getAttribute('title') === label,
    );
  const cards = () => document.querySelectorAll('.goals-page .goal-card').length;
  const walkMark = () => performance.getEntriesByName('kestavo-goal-entries-read').at(-1)?.detail ?? null;
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  let preparing = Promise.resolve();
  let action;
  let ready;
  // Nothing on screen shows the ledger's write-back, so that check runs every millisecond.
  let pollMs = 0;
  let shown;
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
    pollMs = 1;
  } else if (kind === 'fund') {
    // "Zasil cel" on the first goal's card, 1 zł typed; the clock starts at "Dodaj".
    const goals = JSON.parse(localStorage.getItem(`${prefix}${account}:kstv.goals`));
    const goal = goals[0];
    const expected = `${(goal.currentAmount + 1).toFixed(2).replace('.', ',')} zł`;
    const card = () =>
      [...document.querySelectorAll('.goal-card')].find((c) => c.querySelector('.goal-name')?.textContent === goal.name);
    preparing = (async () => {
      card().querySelector('.goal-fund-button').click();
      await nextFrame();
      const input = card().querySelector('.goal-funding input');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '1');
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await nextFrame();
    })();
    action = () => card().querySelector('.goal-funding .btn-green').click();
    ready = () => card()?.querySelector('.goal-figures')?.textContent.startsWith(expected) ?? false;
    shown = () => `expected ${expected}, the card shows ${card()?.querySelector('.goal-figures')?.textContent}`;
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
    shown = () => `expected ${expected}, the card shows ${card()?.querySelector('.goal-figures')?.textContent}`;
  }
  // The page's listeners are in place once the frames after its opening have been drawn (and
  // the amount typed for funding is drawn too).
  const settleFrames = kind === 'recompute' || kind === 'fund' ? 2 : 0;
  let before;
  return preparing.then(() => {
    before = walkMark();
    return timed(action, ready, { what: kind, shown, pollMs, settleFrames });
  }).then((ms) => {
    const after = walkMark();
    const walk =
      after === null
        ? null
        : {
            read: after.read - (before?.read ?? 0),
            whole: after.whole - (before?.whole ?? 0),
            summed: after.summed - (before?.summed ?? 0),
          };
    return { ms, walk };
  });
}

async function measure(size, build) {
  return withSeededApp({ seed, size, build, until: '.history-card', readyTimeoutMs: 20000 }, async (app, seeded) => {
    const open = [];
    const recompute = [];
    const fund = [];
    const ledgerOnly = [];
    const walks = { open: [], recompute: [], fund: [] };
    const timeIt = async (what, into, arg = {}) => {
      const { ms, walk } = await timeInPage(app, timeAction, what, arg);
      into?.push(ms);
      if (walks[what]) walks[what].push(walk);
    };
    for (let run = 0; run < RUNS; run++) {
      await timeIt('open', open, { goals: GOALS });
      await timeIt('recompute', recompute);
      await timeIt('fund', fund);
      await timeIt('settings', null);
      await timeIt('ledgerOnly', ledgerOnly);
      await timeIt('leave', null);
    }
    return { size, seeded, open, recompute, fund, ledgerOnly, walks };
  });
}

await ensureDisplay();
try {
  const rounds = await interleaved(BUILDS, ROUNDS, async (build) => {
    const bySize = [];
    for (const size of SIZES) bySize.push(await measure(size, build));
    return bySize;
  });
  // Every run of every round of a build, per size.
  const figures = {};
  for (const build of BUILDS) {
    figures[build.name] = SIZES.map((size, i) => {
      const all = rounds[build.name].map((r) => r[i]);
      const of = (what) => all.flatMap((r) => r[what]);
      const walksOf = (what) => all.flatMap((r) => r.walks[what]);
      return {
        size,
        seeded: all[0].seeded,
        open: of('open'),
        recompute: of('recompute'),
        fund: of('fund'),
        ledgerOnly: of('ledgerOnly'),
        walks: { open: walksOf('open'), recompute: walksOf('recompute'), fund: walksOf('fund') },
      };
    });
  }
  const runsEach = RUNS * ROUNDS;
  for (const build of BUILDS) {
    const results = figures[build.name];
    if (BUILDS.length > 1) console.log(`${build.name} build (${build.dir}):`);
    for (const r of results) {
      console.log(
        `${String(r.size).padStart(6)} entries (${r.seeded / 10} goal entries, ${GOALS} goals): ` +
          `open goals page ${medianAndRange(r.open)} ms, recompute goals ${medianAndRange(r.recompute)} ms, ` +
          `fund a goal ${medianAndRange(r.fund)} ms, ` +
          `budget_sync without the goals page ${medianAndRange(r.ledgerOnly)} ms (median and range of ${runsEach})`,
      );
      const walkText = (list) => {
        if (list.some((w) => w === null)) return '–';
        const m = (key) => median(list.map((w) => w[key]));
        return `read ${m('read')}, grouped whole ${m('whole')}×, summed ${m('summed')}`;
      };
      console.log(
        `        entries read per action (medians): open ${walkText(r.walks.open)}; ` +
          `recompute after another part's change ${walkText(r.walks.recompute)}; fund ${walkText(r.walks.fund)}`,
      );
    }
    const at = (n) => results.find((r) => r.size === n);
    const ratio = (a, b, what) => (at(a) && at(b) ? (median(at(b)[what]) / median(at(a)[what])).toFixed(2) : '–');
    console.log(
      `ratio 10,000 / 100: open ${ratio(100, 10_000, 'open')}, recompute ${ratio(100, 10_000, 'recompute')}, ` +
        `fund ${ratio(100, 10_000, 'fund')}, without the goals page ${ratio(100, 10_000, 'ledgerOnly')}`,
    );
    console.log(
      `ratio 18,000 / 10,000 (linear: 1.8, target ≤ 2): recompute ${ratio(10_000, 18_000, 'recompute')}, ` +
        `fund ${ratio(10_000, 18_000, 'fund')}, without the goals page ${ratio(10_000, 18_000, 'ledgerOnly')}`,
    );
  }
  if (BUILDS.length > 1) {
    const [mine, other] = BUILDS.map((b) => figures[b.name]);
    const r = (i, what) => (median(mine[i][what]) / median(other[i][what])).toFixed(2);
    console.log(
      'this / compared: ' +
        SIZES.map(
          (size, i) =>
            `${size} entries: open ${r(i, 'open')}, recompute ${r(i, 'recompute')}, fund ${r(i, 'fund')}, ` +
            `without the goals page ${r(i, 'ledgerOnly')}`,
        ).join('; '),
    );
  }
  console.log('target: each under 50 ms at 10,000 entries');
  console.log(loadAverageLine());
} finally {
  await killAll();
}
