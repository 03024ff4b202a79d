// Shared by the benchmarks that time the real app on seeded data: the command line, seeding and
// restarting the app (optionally one build against another, interleaved), the timing loop that
// runs in the page, medians, ranges and the load average.
import os from 'node:os';
import path from 'node:path';

import { median } from './lib/screen-bench.mjs';

const { buildDir, makeProfile } = await import('../tests/e2e/lib/harness.mjs');
const { openApp, seedBudget } = await import('../tests/e2e/lib/app.mjs');

export { median };

/** "median (min–max)" of a list of milliseconds. */
export function medianAndRange(values, digits = 1) {
  const f = (v) => v.toFixed(digits);
  return `${f(median(values))} (${f(Math.min(...values))}–${f(Math.max(...values))})`;
}

/** The load average line every benchmark prints: other work on the machine slows every figure alike. */
export function loadAverageLine(when = 'while measuring') {
  return `load average ${when}: ${os.loadavg().map((x) => x.toFixed(1)).join(', ')} on ${os.cpus().length} cores`;
}

/**
 * The common command line: [BUILD_DIR] [--runs N] [--sizes a,b,c] [--rounds N]
 * [--compare-build DIR]. BUILD_DIR defaults to $KESTAVO_BUILD_DIR, else build/. With
 * --compare-build the script times both builds, interleaved round by round.
 */
export function benchArgs(argv, { runs = 9, sizes = [], rounds = 1 } = {}) {
  const opts = { runs, sizes, rounds, compareBuild: null };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--sizes') opts.sizes = argv[++i].split(',').map(Number);
    else if (argv[i] === '--runs') opts.runs = Math.max(1, Number(argv[++i]) || runs);
    else if (argv[i] === '--rounds') opts.rounds = Math.max(1, Number(argv[++i]) || rounds);
    else if (argv[i] === '--compare-build') opts.compareBuild = path.resolve(argv[++i]);
    else process.env.KESTAVO_BUILD_DIR = path.resolve(argv[i]);
  }
  opts.builds = [{ name: 'this', dir: buildDir() }];
  if (opts.compareBuild) {
    opts.builds.push({ name: 'compared', dir: opts.compareBuild });
    // One round alone cannot be interleaved.
    opts.rounds = Math.max(opts.rounds, 3);
  }
  return opts;
}

/**
 * Calls `measure(build, round)` for every build in every round, the order rotated from round to
 * round, so load that comes and goes falls on all builds alike. Gives { [build name]: results[] }.
 */
export async function interleaved(builds, rounds, measure) {
  const results = Object.fromEntries(builds.map((b) => [b.name, []]));
  for (let round = 0; round < rounds; round++) {
    for (let i = 0; i < builds.length; i++) {
      const build = builds[(i + round) % builds.length];
      results[build.name].push(await measure(build, round));
    }
  }
  return results;
}

/**
 * Starts the app (of `build`, when given) on a fresh profile, runs `seed(prefix, size)` in the
 * page, reopens the start page on that data, waits until it is usable (and `until` is shown),
 * then hands the app and the seed's result to `run`.
 */
export async function withSeededApp({ seed, size, until, readyTimeoutMs, build }, run) {
  const profile = makeProfile();
  let app = null;
  try {
    const launch = build ? { binary: path.join(build.dir, 'src', 'main', 'kestavo-automation') } : {};
    app = await openApp({ profile, ...launch });
    const seeded = await seedBudget(app, seed, { arg: size, until, timeoutMs: readyTimeoutMs });
    return await run(app, seeded);
  } finally {
    // The next app of the run starts alone.
    await app?.kill();
    await profile.cleanup();
  }
}

// Runs in the page. Does `action` and resolves with the milliseconds until `ready()` holds, the
// layout included; with `painted`, with { committed, painted }, the latter at the second
// animation frame after that (the engine paints a frame after its animation-frame callbacks,
// off the main thread, and starts the next only when that one is done). `settleFrames` lets the
// frames of the preparation (typed fields) be painted before the clock starts; `pollMs` checks
// `ready` on a timer too, for changes nothing on screen shows.
// `shown` (optional) tells on a time-out what the page showed instead.
function timedInPage(action, ready, { what = 'action', shown, timeoutMs = 10000, pollMs = 0, attributes = false, painted = false, settleFrames = 0 } = {}) {
  const afterFrames = (n, then) => (n === 0 ? then() : requestAnimationFrame(() => afterFrames(n - 1, then)));
  const timeIt = () =>
    new Promise((resolve, reject) => {
      let done = false;
      let poll;
      let timer;
      const stop = () => {
        done = true;
        observer.disconnect();
        clearInterval(poll);
        clearTimeout(timer);
      };
      const start = performance.now();
      const check = () => {
        if (done || !ready()) return;
        void document.body.offsetHeight;
        const committed = performance.now() - start;
        stop();
        if (painted) afterFrames(2, () => resolve({ committed, painted: performance.now() - start }));
        else resolve(committed);
      };
      const observer = new MutationObserver(check);
      observer.observe(document.body, { childList: true, subtree: true, characterData: true, attributes });
      if (pollMs > 0) poll = setInterval(check, pollMs);
      timer = setTimeout(() => {
        if (done) return;
        stop();
        reject(new Error(`timed out: ${what}${shown ? ` (shown: ${shown()})` : ''}`));
      }, timeoutMs);
      action();
      check();
    });
  return settleFrames > 0 ? new Promise((resolve) => afterFrames(settleFrames, resolve)).then(timeIt) : timeIt();
}

/**
 * Runs `prepare(timed, ...args)` in the page and gives its result; `timed(action, ready, options)`
 * is the timing loop above. `prepare` finds the elements, sets the scene and returns `timed(…)`.
 */
export function timeInPage(app, prepare, ...args) {
  return app.evaluate(`return (${prepare}).apply(null, [(${timedInPage})].concat(args));`, ...args);
}
