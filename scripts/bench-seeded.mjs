// Shared by the benchmarks that time the real app on seeded data.
const { makeProfile } = await import('../tests/e2e/lib/harness.mjs');
const { openApp, seedBudget } = await import('../tests/e2e/lib/app.mjs');

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/**
 * Starts the app on a fresh profile, runs `seed(prefix, size)` in the page, reopens the start
 * page on that data, waits until it is usable (and `until` is shown), then hands the app and the
 * seed's result to `run`.
 */
export async function withSeededApp({ seed, size, until, readyTimeoutMs }, run) {
  const profile = makeProfile();
  try {
    const app = await openApp({ profile });
    const seeded = await seedBudget(app, seed, { arg: size, until, timeoutMs: readyTimeoutMs });
    return await run(app, seeded);
  } finally {
    await profile.cleanup();
  }
}
