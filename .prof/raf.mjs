import path from 'node:path';
process.env.KESTAVO_BUILD_DIR = path.resolve('build/test');
const { ensureDisplay, killAll, makeProfile } = await import('../tests/e2e/lib/harness.mjs');
const { openApp } = await import('../tests/e2e/lib/app.mjs');
await ensureDisplay();
try {
  const app = await openApp({ profile: makeProfile() });
  for (let i = 0; i < 3; i++) console.log(JSON.stringify(await app.evaluate(() => new Promise((res) => {
    const ts = []; const t0 = performance.now();
    const f = () => { ts.push(Math.round(performance.now() - t0)); if (ts.length < 8) requestAnimationFrame(f); else res(ts); };
    requestAnimationFrame(f);
  }))));
  console.log(await app.execute(() => document.visibilityState + ' ' + document.hasFocus()));
} finally { await killAll(); }
