// Shared by the benchmarks that time the real app on seeded data.
const { START_PAGE, launchApp, makeProfile } = await import('../tests/e2e/lib/harness.mjs');

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/**
 * Starts the app on a fresh profile, runs `seed(prefix, size)` in the page, reopens the start
 * page on that data, waits for `readyInPage`, then hands the app and the seed's result to `run`.
 */
export async function withSeededApp({ seed, prefix, size, readyInPage, readyTimeoutMs }, run) {
  const profile = makeProfile();
  const app = await launchApp({ profile });
  try {
    await app.waitForAppReady();
    const seeded = await app.execute(seed, prefix, size);
    await app.navigate(START_PAGE);
    await app.waitForAppReady();
    await app.waitForPage(readyInPage, { timeoutMs: readyTimeoutMs });
    return await run(app, seeded);
  } finally {
    await app.kill();
    await profile.cleanup();
  }
}
