#!/usr/bin/env node
// Times the app on hostile sizes and prints the figures (not a test: nothing passes or fails
// here).
//
//   node scripts/bench-hostile.mjs [BUILD_DIR] [--runs N] [--compare-build OTHER_BUILD_DIR]
//                                  [--only TEXT]
//   (BUILD_DIR default: $KESTAVO_BUILD_DIR, else build/; with --compare-build both builds are
//   timed in the same run, in rotating order; --only times the cases whose name holds TEXT)
//
// Four cases, each at a small and a hostile size, beside 50 ordinary entries of this month:
//   - one entry carrying 10 or 20,000 tag names: the start, from the arrival of the page until
//     the budget view's history and balance are drawn and laid out;
//   - one entry with a description of 10 or 2,200,000 characters, the first row of the
//     history: the start, as above;
//   - 10 or 10,000 goals: opening the goals page from the budget view until its title and first
//     goal card are laid out;
//   - one entry carrying 10 or 20,000 tag names, beside 10 goals: opening the goals page, as
//     above; and going back to the budget view until its charts are drawn (a click on the goals
//     page while they draw waits for them).
// Each figure is the median of several runs. It prints both sizes, their ratio (the target: the
// hostile size within 2× of the small one) and the load average.
import path from 'node:path';

const { START_PAGE, ensureDisplay, killAll, makeProfile, sleep } = await import('../tests/e2e/lib/harness.mjs');
const { ACCOUNT_PREFIX, openApp } = await import('../tests/e2e/lib/app.mjs');
const { benchArgs, interleaved, loadAverageLine, median } = await import('./bench-seeded.mjs');

const args = process.argv.slice(2);
const onlyAt = args.indexOf('--only');
const ONLY = onlyAt >= 0 ? args.splice(onlyAt, 2)[1] : '';
const { runs: RUNS, builds: BUILDS } = benchArgs(args, { runs: 5 });

// Runs in the page: 50 entries of this month, the first carrying `size.tags` tag names and, when
// `size.desc` is given, a description of that many characters; and `size.goals` goals.
function seed(prefix, size) {
  const now = new Date();
  const iso = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  const entries = [];
  for (let i = 0; i < 50; i++) {
    const date = iso(new Date(now.getFullYear(), now.getMonth(), 1 + (i % 28)));
    entries.push({ id: 1_600_000_000_000 + i, amount: 5 + i, desc: `Wpis ${i}`, date, addedDate: date, type: i % 5 === 0 ? 'income' : 'expense' });
  }
  entries[0].tags = Array.from({ length: size.tags }, (_, i) => `Nazwa ${i}`);
  // On an entry of the 28th, which the history shows first.
  if (size.desc) entries[27].desc = 'Zakupy na targu, '.repeat(Math.ceil(size.desc / 17)).slice(0, size.desc);
  const goals = Array.from({ length: size.goals }, (_, g) => ({
    id: 1_500_000_000_000 + g,
    name: `Cel ${g + 1}`,
    targetAmount: 1000 + g,
    currentAmount: 0,
    deadline: iso(new Date(now.getFullYear() + 1, g % 12, 1 + (g % 28))),
    createdAt: iso(new Date(now.getFullYear() - 1, 0, 1)),
    color: '#8B5CF6',
  }));
  const account = localStorage.getItem('kstv.activeAccount') || 'default';
  localStorage.setItem(`${prefix}${account}:kstv.txs`, JSON.stringify(entries));
  localStorage.setItem(`${prefix}${account}:kstv.goals`, JSON.stringify(goals));
  localStorage.setItem('kstv.backup.prefs', JSON.stringify({ enabled: false }));
  return size;
}

// Clicks a sidebar entry and records, in the page, the milliseconds until `done` holds with the
// layout done; polled from here, as a long wait outlasts one WebDriver command.
async function timeClick(app, label, doneCss, title, chartsDrawn = false) {
  await app.execute((nav, css, heading, charts) => {
    window.__benchClick = null;
    const button = [...document.querySelectorAll('aside.sidebar button')].find((b) => b.textContent.trim() === nav);
    const drawn = () => {
      const canvases = [...document.querySelectorAll('.pie-chart-canvas canvas, .workspace canvas')];
      return canvases.length > 0 && canvases.every((c) => c.style.display === 'block');
    };
    const done = () =>
      (!heading || document.querySelector('.workspace-topbar h1')?.textContent === heading) && !!document.querySelector(css) && (!charts || drawn());
    let t0 = 0;
    const observer = new MutationObserver(() => {
      if (!done()) return;
      observer.disconnect();
      void document.body.offsetHeight;
      window.__benchClick = performance.now() - t0;
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true, attributes: charts });
    // Clicked after this command has returned: the click may hold the page up for longer
    // than one command may take.
    setTimeout(() => {
      t0 = performance.now();
      button.click();
    }, 0);
  }, label, doneCss, title, chartsDrawn);
  return app.waitFor(() => app.execute(() => window.__benchClick), { timeoutMs: 180000, intervalMs: 50, message: `${label} opened` });
}

// A start that holds the page up for longer than one WebDriver command may take: the new
// document is waited for command after command.
async function reopen(app) {
  await app.execute(() => {
    window.__benchLeft = true;
  });
  try {
    await app.cmd('POST', '/url', { url: START_PAGE }, 300000);
  } catch {
    // Still loading: polled below.
  }
  await app.waitFor(() => app.execute(() => window.__benchLeft !== true), { timeoutMs: 600000, intervalMs: 200, message: 'the page started again' });
}

async function timeStart(app) {
  await reopen(app);
  // Counted from the arrival of the page, as the start benchmarks do.
  await app.execute(() => {
    const arrived = performance.getEntriesByType('navigation')[0].responseEnd;
    const done = () => !!document.querySelector('.history-card .history-row') && !!document.querySelector('.month-balance-value');
    const record = () => {
      void document.body.offsetHeight;
      window.__benchStart = performance.now() - arrived;
    };
    if (done()) return record();
    const observer = new MutationObserver(() => {
      if (!done()) return;
      observer.disconnect();
      record();
    });
    observer.observe(document.body, { childList: true, subtree: true });
  });
  return app.waitFor(() => app.execute(() => window.__benchStart ?? null), { timeoutMs: 180000, intervalMs: 50, message: 'the budget view after a restart' });
}

async function timeGoalsPage(app) {
  const ms = await timeClick(app, 'Cele oszczędnościowe', '.goal-card', 'Cele oszczędnościowe');
  await timeClick(app, 'Pulpit', '.history-card .history-row', 'Przegląd finansów');
  await sleep(100);
  return ms;
}

// The budget view's charts draw after its first frame, and the page answers nothing while they
// do: a click on the goals page at that moment waits for them. Timed from the click on the
// budget view until every chart has been drawn (the chart library shows its canvas as a block
// once it has drawn).
const CHARTS_DRAWN = '.history-card .history-row';
async function timeBudgetViewWithCharts(app) {
  await timeClick(app, 'Cele oszczędnościowe', '.goal-card', 'Cele oszczędnościowe');
  const ms = await timeClick(app, 'Pulpit', CHARTS_DRAWN, 'Przegląd finansów', true);
  await sleep(100);
  return ms;
}

const CASES = [
  { name: 'start, one entry with N tag names', small: { tags: 10, goals: 0 }, hostile: { tags: 20_000, goals: 0 }, time: timeStart },
  { name: 'start, one N-character description', small: { tags: 0, goals: 0, desc: 10 }, hostile: { tags: 0, goals: 0, desc: 2_200_000 }, time: timeStart },
  { name: 'goals page, N goals', small: { tags: 0, goals: 10 }, hostile: { tags: 0, goals: 10_000 }, time: timeGoalsPage },
  { name: 'goals page, one entry with N tag names', small: { tags: 10, goals: 10 }, hostile: { tags: 20_000, goals: 10 }, time: timeGoalsPage },
  { name: 'budget view and charts, one entry, N tags', small: { tags: 10, goals: 10 }, hostile: { tags: 20_000, goals: 10 }, time: timeBudgetViewWithCharts },
].filter((c) => c.name.includes(ONLY));

async function measure(build, size, time) {
  const profile = makeProfile();
  let app = null;
  try {
    app = await openApp({ profile, binary: path.join(build.dir, 'src', 'main', 'kestavo-automation'), until: '.history-card' });
    await app.execute(seed, ACCOUNT_PREFIX, size);
    await reopen(app);
    await app.waitFor(() => app.execute(() => !!document.querySelector('.history-card .history-row')), { timeoutMs: 600000, intervalMs: 200, message: 'the seeded budget view' });
    const values = [];
    for (let run = 0; run < RUNS; run++) values.push(await time(app));
    return median(values);
  } finally {
    await app?.kill();
    await profile.cleanup();
  }
}

await ensureDisplay();
try {
  const rows = [];
  await interleaved(BUILDS, 1, async (build) => {
    for (const c of CASES) {
      const small = await measure(build, c.small, c.time);
      const hostile = await measure(build, c.hostile, c.time);
      rows.push({ build: build.name, name: c.name, small, hostile });
      console.log(`${build.name}: ${c.name}: ${small.toFixed(1)} ms / ${hostile.toFixed(1)} ms`);
    }
  });
  console.log(`median of ${RUNS} runs, in ms; ratio = hostile size / small size (target: at most 2)`);
  console.log(['build'.padEnd(10), 'case'.padEnd(42), 'small'.padStart(10), 'hostile'.padStart(10), 'ratio'.padStart(8)].join(''));
  for (const r of rows) {
    console.log([r.build.padEnd(10), r.name.padEnd(42), r.small.toFixed(1).padStart(10), r.hostile.toFixed(1).padStart(10), (r.hostile / r.small).toFixed(2).padStart(8)].join(''));
  }
  console.log('sizes: 10 / 20,000 tag names on one entry (50 entries); 10 / 2,200,000 characters of description; 10 / 10,000 goals');
  console.log(loadAverageLine());
} finally {
  await killAll();
}
