// The benchmarks' figure of a change's result on screen (scripts/lib/screen-bench.mjs) and what
// x11-frames feeds it: how far each watched region still is from its end state, frame by frame.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';

import {
  ENGINE_WINDOW_C, RESULT_TOLERANCE, compileProgram, resultFigure,
} from '../../scripts/lib/screen-bench.mjs';
import { WindowWatch, startApp, startXvfb, useProfile } from './lib/harness.mjs';

// One watched region, pressed at 1000 ms: `before` its checksum at the press, `pressDist` its
// distance from the end then, `frames` [t, checksum, dist] (dist null: not kept by x11-frames).
function change({ before = 'p', pressDist, frames }) {
  return {
    at: 1000,
    regions: [before],
    pressDist: pressDist === undefined ? null : [pressDist],
    frames: frames.map(([t, checksum, dist]) => ({ t, regions: [checksum], dist: dist === null ? null : [dist] })),
  };
}

describe('the result of a change on screen', () => {
  // [what, change, strict [ms, unchanged], with the tolerance [ms, unchanged]]
  const cases = [
    ['a repaint leaves anti-aliased edges 1 level off after the result',
      { pressDist: 200, frames: [[1080, 'a', 1], [1160, 'e', 0]] }, [160, 0], [80, 0]],
    ['a repaint 2 levels off, then another 1 level off',
      { pressDist: 200, frames: [[1080, 'a', 2], [1120, 'b', 1], [1160, 'e', 0]] }, [160, 0], [80, 0]],
    ['a frame just within the tolerance counts as the end',
      { pressDist: 200, frames: [[1080, 'a', RESULT_TOLERANCE], [1160, 'e', 0]] }, [160, 0], [80, 0]],
    ['a frame just beyond the tolerance does not',
      { pressDist: 200, frames: [[1080, 'a', RESULT_TOLERANCE + 1], [1160, 'e', 0]] }, [160, 0], [160, 0]],
    ['a colour 10 levels off is still changing',
      { pressDist: 200, frames: [[1080, 'a', 10], [1160, 'e', 0]] }, [160, 0], [160, 0]],
    ['a fade is at its end once its last steps are within the tolerance',
      { pressDist: 200, frames: [[1040, 'a', 120], [1080, 'b', 30], [1120, 'c', 2], [1160, 'e', 0]] }, [160, 0], [120, 0]],
    ['a region that reached its end, left it and came back is done when it came back',
      { pressDist: 200, frames: [[1040, 'e', 0], [1080, 'x', 9], [1120, 'e', 0]] }, [120, 0], [120, 0]],
    ['a frame not kept counts as the end only with the end\'s checksum',
      { pressDist: 200, frames: [[1040, 'a', null], [1080, 'e', null], [1120, 'b', 1], [1160, 'e', 0]] }, [160, 0], [80, 0]],
    ['frames drawn before the press do not count',
      { pressDist: 200, frames: [[900, 'z', null], [1060, 'e', 0]] }, [60, 0], [60, 0]],
    ['a region at the press within the tolerance of its end shows no result',
      { pressDist: 2, frames: [[1080, 'e', 0]] }, [80, 0], [NaN, 1]],
    ['a region as it ends at the press shows none either way',
      { before: 'e', pressDist: 0, frames: [[1080, 'a', 40], [1160, 'e', 0]] }, [NaN, 1], [NaN, 1]],
    ['without frames the region ends as it was',
      { pressDist: 0, frames: [] }, [NaN, 1], [NaN, 1]],
    ['without distances (older output) the checksums decide',
      { frames: [[1080, 'a', null], [1160, 'e', null]] }, [160, 0], [160, 0]],
  ];
  for (const [what, c, strict, tolerant] of cases) {
    test(what, () => {
      const seen = change(c);
      const figure = (tolerance) => {
        const f = resultFigure(seen, { tolerance });
        return [f.result, f.unchanged];
      };
      assert.deepEqual(figure(0), strict, 'strict');
      assert.deepEqual(figure(RESULT_TOLERANCE), tolerant, `within ${RESULT_TOLERANCE} levels`);
    });
  }

  test('the change is done when its last region is, and a region left unchanged voids it', () => {
    const seen = {
      at: 1000,
      regions: ['p1', 'p2'],
      pressDist: [200, 150],
      frames: [
        { t: 1050, regions: ['e1', 'a2'], dist: [0, 90] },
        { t: 1100, regions: ['x1', 'b2'], dist: [1, 1] },
        { t: 1150, regions: ['e1', 'e2'], dist: [0, 0] },
      ],
    };
    assert.deepEqual(resultFigure(seen), { result: 100, unchanged: 0 });
    assert.deepEqual(resultFigure(seen, { tolerance: 0 }), { result: 150, unchanged: 0 });
    assert.deepEqual(resultFigure({ ...seen, pressDist: [200, 1] }), { result: NaN, unchanged: 1 });
  });
});

// A page of the app's window size: a click anywhere fades a box from the background to an orange
// (each channel moving its own number of levels); a second box stays as it is.
const FADE_PAGE = '<!doctype html><body style="margin:0;height:100vh;background:#121212" ' +
  'onclick="document.getElementById(\'f\').style.backgroundColor=\'#e08040\'">' +
  '<div id="f" style="position:absolute;left:100px;top:100px;width:200px;height:100px;' +
  'background-color:#121212;transition:background-color 600ms linear"></div>' +
  '<div style="position:absolute;left:400px;top:100px;width:200px;height:100px;background:#3050a0"></div></body>';

describe('x11-frames: distances of the watched regions', () => {
  test('each frame after a click tells how far a fading region still is from its end; a region left alone stays at 0', { timeout: 120_000 }, async (t) => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kestavo-e2e-fade-'));
    const screen = await startXvfb();
    const profile = useProfile(t);
    let watch = null;
    t.after(async () => {
      watch?.close();
      await profile.cleanup();
      await screen.stop();
      fs.rmSync(work, { recursive: true, force: true });
    });
    const exe = compileProgram(work, 'fade-window', ENGINE_WINDOW_C, { engine: true });
    const program = startApp({ profile, binary: exe, env: { DISPLAY: screen.display }, args: [FADE_PAGE] });
    await program.waitForWindow({ timeoutMs: 30000 });
    watch = await WindowWatch.open({ pid: program.pid, env: profile.env({ DISPLAY: screen.display }) });
    await watch.act('quiet', { quietMs: 1500 });
    const regions = [{ x: 100, y: 100, width: 200, height: 100 }, { x: 400, y: 100, width: 200, height: 100 }];
    const seen = await watch.act('click 820 600', { tailMs: 1000, regions });

    const after = seen.frames.filter((f) => f.t >= seen.at - 1);
    assert.ok(after.length > 0, 'frames after the click');
    // The box from #121212 to #e08040: the red channel moves farthest, 0xe0 - 0x12 levels.
    assert.deepEqual(seen.pressDist, [0xe0 - 0x12, 0]);
    const end = after[after.length - 1];
    assert.deepEqual(end.dist, [0, 0], 'the last frame is the end state');
    for (const f of after) {
      assert.ok(f.dist, `frame at ${f.t} has distances`);
      assert.equal(f.dist[1], 0, `the untouched box at ${f.t}`);
      assert.equal(f.dist[0] === 0, f.regions[0] === end.regions[0], `distance 0 only where the checksum is the end's, at ${f.t}`);
    }
    const fade = after.map((f) => f.dist[0]);
    assert.ok(fade.filter((d) => d > 0 && d < 0xe0 - 0x12).length >= 2, `steps of the fade: ${fade}`);
    for (let i = 1; i < fade.length; i++) assert.ok(fade[i] <= fade[i - 1], `the fade only comes closer: ${fade}`);
  });
});
