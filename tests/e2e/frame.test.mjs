// End-to-end tests of the application frame: pre-loader, sidebar and views, appearance
// settings across a restart, the input guard and the start-up error overlay.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { clickButton, SIDEBAR_VIEWS, startedApp } from './lib/app.mjs';
import {
  Keys, appBinary, ensureDisplay, outDir, recordFrames, sleep, startXvfb, useApp, useProfile,
} from './lib/harness.mjs';
import { readPng } from './lib/png.mjs';

await ensureDisplay();

const T = { timeout: 120_000 };


function frameState(app) {
  return app.execute(() => ({
    title: document.querySelector('.workspace-topbar h1')?.textContent,
    active: [...document.querySelectorAll('.nav-item.is-active')].map((b) => b.textContent.trim()),
    current: document.querySelector('.nav-item[aria-current="page"]')?.textContent.trim(),
    budget: document.querySelector('[aria-label="Wybierz aktywne konto"]')?.textContent,
    version: document.querySelector('.sidebar-version')?.textContent,
    frame: document.querySelector('.app-shell')?.className,
    theme: document.documentElement.getAttribute('data-theme'),
    buttonStyle: document.documentElement.getAttribute('data-button-style'),
  }));
}

async function pressKeys(app, actions) {
  await app.cmd('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await app.cmd('DELETE', '/actions');
}

function chord(...keys) {
  return [...keys.map((value) => ({ type: 'keyDown', value })), ...keys.reverse().map((value) => ({ type: 'keyUp', value }))];
}

describe('start and frame', () => {
  test('a fresh start shows the pre-loader page, then the dashboard of "Moje konto"', T, async (t) => {
    const profile = useProfile(t);
    const app = await useApp(t, { profile });
    // The session opens once the page has loaded. The application draws itself while its module
    // runs, before the load event, so its first effects have started the fade by then: the
    // pre-loader is fading, or already gone when the session came more than 300 ms later.
    // A session may also open a moment before the load event: then the state is read at it.
    const atLoad = await app.evaluate(async () => {
      if (document.readyState !== 'complete') await new Promise((resolve) => window.addEventListener('load', resolve, { once: true }));
      return {
        fadingOrGone: !document.getElementById('preloader') || !!document.querySelector('#preloader.preloader--fadeout'),
        drawn: document.getElementById('root').children.length > 0,
      };
    });
    assert.equal(atLoad.drawn, true, 'the application is drawn by the load event');
    assert.equal(atLoad.fadingOrGone, true, 'the pre-loader fades once the application is drawn');
    await app.waitForAppReady();
    await app.waitForPage(() => document.getElementById('preloader') === null, {
      timeoutMs: 5000,
      message: 'the pre-loader to be removed',
    });

    // The stored start page draws the pre-loader before any other file arrives.
    const page = await app.evaluate(async () => {
      const html = await (await fetch('/index.html')).text();
      const doc = new DOMParser().parseFromString(html, 'text/html');
      const logo = doc.querySelector('#preloader .preloader__wrap img.preloader__logo');
      const favicon = new Uint8Array(await (await fetch('/favicon.png')).arrayBuffer());
      const logoBytes = new Uint8Array(await (await fetch(logo.getAttribute('src'))).arrayBuffer());
      const same = favicon.length === logoBytes.length && favicon.every((b, i) => b === logoBytes[i]);
      return {
        preloaderFirst: doc.body.firstElementChild?.id,
        hidden: doc.getElementById('preloader')?.getAttribute('aria-hidden'),
        logoSrc: logo.getAttribute('src'),
        logoAlt: logo.getAttribute('alt'),
        spinner: !!doc.querySelector('.preloader__spinner > div'),
        inlineStyle: !!doc.querySelector('head style')?.textContent.includes('preloader--fadeout'),
        sameLogoBytes: same,
        logoSize: favicon.length,
        // The application module, the chart chunk it preloads and the style sheet, in this order.
        linked: [...doc.head.querySelectorAll('script[type="module"], link[rel="modulepreload"], link[rel="stylesheet"]')].map(
          (el) => `${el.getAttribute('rel') ?? 'module'} ${el.getAttribute('src') ?? el.getAttribute('href')} ${el.hasAttribute('crossorigin')}`,
        ),
      };
    });
    assert.equal(page.preloaderFirst, 'preloader');
    assert.equal(page.hidden, 'true');
    assert.match(page.logoSrc, /^\/assets\/logo-[\w-]+\.png$/);
    assert.equal(page.logoAlt, 'Kestavo logo');
    assert.ok(page.spinner && page.inlineStyle);
    assert.ok(page.sameLogoBytes && page.logoSize > 1000, 'favicon.png and the logo asset hold the same picture');
    assert.equal(page.linked.length, 3, `linked files: ${page.linked}`);
    assert.match(page.linked[0], /^module \/assets\/index-[\w-]+\.js true$/);
    assert.match(page.linked[1], /^modulepreload \/assets\/charts-[\w-]+\.js true$/);
    assert.match(page.linked[2], /^stylesheet \/assets\/index-[\w-]+\.css true$/);

    const sidebarLogo = await app.execute(() => {
      const img = document.querySelector('.sidebar-logo img');
      return { complete: img.complete, width: img.naturalWidth, height: img.naturalHeight };
    });
    assert.deepEqual(sidebarLogo, { complete: true, width: 512, height: 512 });

    const state = await frameState(app);
    assert.equal(state.title, 'Przegląd finansów');
    assert.deepEqual(state.active, ['Pulpit']);
    assert.equal(state.current, 'Pulpit');
    assert.match(state.budget, /Moje konto/);
    assert.equal(state.version, 'Kestavo · 1.6.7');
    assert.equal(state.frame, 'app-shell is-collapsed');
    assert.equal(state.theme, 'classic');
    assert.equal(state.buttonStyle, 'outline');

    // The chart library arrives after the first render; the month's bar chart then fills the
    // box that held its place, so nothing around it moved.
    const chart = await app.waitForPage(() => {
      const box = document.querySelector('.month-bar-chart > div');
      const canvas = box?.querySelector('canvas');
      if (!canvas) return null;
      const b = box.getBoundingClientRect();
      const c = canvas.getBoundingClientRect();
      return Math.abs(c.width - b.width) < 1
        ? { box: [b.width, b.height], canvas: [c.width, c.height], drawn: [parseFloat(canvas.style.width), parseFloat(canvas.style.height)] }
        : null;
    }, { timeoutMs: 10000 });
    assert.ok(chart.box[0] > 200, `bar chart box ${chart.box}`);
    assert.ok(Math.abs(chart.box[0] / chart.box[1] - 2) < 0.01, `bar chart box ${chart.box}`);
    assert.ok(Math.abs(chart.canvas[1] - chart.box[1]) < 1, `bar chart ${chart.canvas} in its box ${chart.box}`);
    // Half as high as wide, to Chart.js's tenth of a pixel: a chart cut to its box's height is
    // drawn a second time when the box first reports its size, one more frame after the start.
    // The box's size is reported in the next frame and the chart resized in the one after it.
    const drawn = await app.evaluate(async () => {
      for (let i = 0; i < 4; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
      const canvas = document.querySelector('.month-bar-chart canvas');
      return [parseFloat(canvas.style.width), parseFloat(canvas.style.height)];
    });
    assert.deepEqual(drawn, chart.drawn, 'the bar chart was drawn again at another size');
    assert.ok(Math.abs(drawn[1] - drawn[0] / 2) <= 0.05 + 1e-9, `bar chart drawn at ${drawn}`);
  });

  // Where index.html's pre-loader puts its 56 px spinner in a window of that size: 22 px below
  // the logo (clamp(90px, 18vw, 160px) wide), the pair padded 24 px and centred both ways.
  function spinnerBox(width, height) {
    const logo = Math.min(160, Math.max(90, Math.floor(width * 0.18)));
    const top = Math.trunc((height - (24 + logo + 22 + 56 + 24)) / 2) + 24;
    return { x: Math.trunc((width - 56) / 2), y: top + logo + 22, size: 56 };
  }

  // Judged on the X screen, frame by frame, as a person sees the window: the pre-loader's logo
  // comes first, its spinner turns, then the page's first screen, and nothing drops back to a
  // bare background on the way (the window's #121212, the page's #101113).
  test('the window shows the logo first, then the first screen, never a bare background between', T, async (t) => {
    for (let run = 0; run < 3; run++) {
      const profile = useProfile(t);
      const { map, frames } = recordFrames({
        command: [appBinary('shipped')],
        env: profile.env(),
        backgrounds: ['121212', '101113'],
        drawnShare: 0.5,
        settleMs: 2000,
        timeoutMs: 60000,
      });
      const shown = JSON.stringify(frames);
      const first = frames.findIndex((f) => f.share > 0);
      assert.ok(first >= 0, `nothing drawn: ${shown}`);
      // The logo alone covers under 1 % of the window; the application's screen most of it.
      assert.ok(frames[first].share < 0.03, `run ${run}: the first drawing is not the logo alone: ${shown}`);
      assert.ok(frames.some((f) => f.share > 0.5), `run ${run}: no screen drawn: ${shown}`);
      let most = 0;
      for (const f of frames.slice(first)) {
        assert.ok(f.share >= most / 2, `run ${run}: a frame emptier than the ones before: ${shown}`);
        most = Math.max(most, f.share);
      }
      // Before the first screen the spinner turns: frames that change nothing but its box
      // (the grab samples every second pixel, so a box may reach a pixel further).
      const spinner = spinnerBox(map.width, map.height);
      const screenAt = frames.findIndex((f) => f.share > 0.5);
      const turns = frames.slice(first + 1, screenAt).filter(({ box: [x, y, w, h] }) => w > 0 && h > 0 &&
        x >= spinner.x - 2 && y >= spinner.y - 2 && x + w <= spinner.x + spinner.size + 2 &&
        y + h <= spinner.y + spinner.size + 2);
      assert.ok(turns.length >= 2, `run ${run}: the spinner did not turn before the first screen ` +
        `(its box ${JSON.stringify(spinner)}): ${shown}`);
    }
  });

  test('every sidebar entry switches the view and the title', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile });
    for (const [label, title] of [...SIDEBAR_VIEWS.slice(1), SIDEBAR_VIEWS[0]]) {
      await clickButton(app, label, 'aside.sidebar');
      const state = await frameState(app);
      assert.equal(state.title, title, `title after "${label}"`);
      assert.deepEqual(state.active, [label]);
    }

    await clickButton(app, 'O aplikacji', 'aside.sidebar');
    assert.equal((await frameState(app)).title, 'Przegląd finansów');
    // The about dialog covers the window until it is closed.
    await clickButton(app, 'Zamknij', '[role="dialog"]');

    const toggle = await app.find('.sidebar-toggle');
    assert.equal(await app.attribute(toggle, 'aria-label'), 'Rozwiń menu');
    await app.click(toggle);
    assert.equal(await app.attribute(toggle, 'aria-label'), 'Zwiń menu');
    assert.match((await frameState(app)).frame, /is-expanded/);
  });

  test('the content cards cast their shadow, also when the frame comes without its entrance', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: '.entry-form-card' });
    // Brightness inside the entry form's card, just below it (inside its shadow) and beside it,
    // further out than any shadow reaches; taken once the page's screenshot shows the card, after
    // two frames of the page (as on the screen: a screenshot taken straight after the card came
    // into the document can precede the images that frame draws, the shadow's among them).
    const samples = (name) =>
      app.waitFor(
        async () => {
          const at = await app.execute(() => new Promise((resolve) => {
            requestAnimationFrame(() => requestAnimationFrame(() => {
              const card = document.querySelector('.entry-form-card').getBoundingClientRect();
              const content = document.querySelector('.workspace-content').getBoundingClientRect();
              const middle = card.top + card.height / 2;
              resolve({ inside: [card.left + 8, middle], under: [card.left + card.width / 2, card.bottom + 4], beside: [content.left + 3, middle] });
            }));
          }));
          const file = path.join(outDir, `card-shadow-${name}.png`);
          await app.screenshot(file);
          const png = readPng(fs.readFileSync(file));
          const brightness = ([x, y]) => png.pixel(x, y).reduce((sum, c) => sum + c, 0);
          const found = { inside: brightness(at.inside), under: brightness(at.under), beside: brightness(at.beside) };
          return found.inside !== found.beside ? found : null;
        },
        { timeoutMs: 10000, intervalMs: 300, message: `a screenshot showing the card (${name})` },
      );
    const animated = await samples('entrance');
    assert.ok(animated.under < animated.beside - 2, `a shadow under the card: ${JSON.stringify(animated)}`);
    // As after a switch of budgets: the frame is drawn again without its entrance animation.
    await app.execute(() => document.querySelector('.app-shell').classList.add('no-entry-animation'));
    await sleep(300);
    const still = await samples('no-entrance');
    assert.ok(still.under < still.beside - 2, `a shadow under the card: ${JSON.stringify(still)}`);
  });

  // The cards' shadow is an image cut from the engine's own drawing of their box shadow: laid
  // around cards of other sizes it must still draw that shadow, pixel for pixel up to rounding.
  test('the cards\' shadow image draws what their box shadow would draw', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: '.entry-form-card' });
    await app.execute(() => document.querySelector('.app-shell').classList.add('no-entry-animation'));
    // Taken once the window has stopped changing: a chart or a transition still arriving would
    // otherwise be compared with its finished self.
    const shot = async (name) => {
      const file = path.join(outDir, `card-shadow-${name}.png`);
      let last = null;
      for (let tries = 0; tries < 10; tries++) {
        await sleep(400);
        await app.screenshot(file);
        const bytes = fs.readFileSync(file);
        if (last !== null && bytes.equals(last)) break;
        last = bytes;
      }
      return readPng(fs.readFileSync(file));
    };
    const drawn = await shot('image');
    await app.execute(() => {
      const style = document.createElement('style');
      style.id = 'box-shadow-again';
      style.textContent = '.workspace-content .card::before { border-image: none !important; border-radius: inherit;' +
        ' box-shadow: 0 1px 2px #0000003d, 0 10px 26px #0000001f !important; }';
      document.head.append(style);
    });
    const blurred = await shot('box-shadow');
    // Every card's whole border box, its partly covered edge pixels too, is its own and not
    // compared: a pointer resting over a card (a nested one as well) changes its border's colour
    // once a later style change updates the hover.
    const { cards, boxes } = await app.execute(() => {
      const box = (c) => { const r = c.getBoundingClientRect(); return [Math.floor(r.left), Math.floor(r.top), Math.ceil(r.right), Math.ceil(r.bottom)]; };
      const all = [...document.querySelectorAll('.workspace-content .card')];
      return { cards: all.filter((c) => getComputedStyle(c, '::before').content !== 'none').map(box), boxes: all.map(box) };
    });
    assert.ok(cards.length >= 3, `cards with the shadow: ${JSON.stringify(cards)}`);
    let worst = { diff: 0 };
    let compared = 0;
    for (const [left, top, right, bottom] of cards) {
      for (let y = Math.max(0, top - 40); y < Math.min(drawn.height, bottom + 50); y++) {
        for (let x = Math.max(0, left - 40); x < Math.min(drawn.width, right + 40); x++) {
          // Only around the cards: their own content (a chart) may be drawn again meanwhile.
          if (boxes.some(([l, t, r, b]) => x >= l && x < r && y >= t && y < b)) continue;
          const a = drawn.pixel(x, y);
          const b = blurred.pixel(x, y);
          const diff = Math.max(...a.map((c, i) => Math.abs(c - b[i])));
          if (diff > worst.diff) worst = { diff, x, y, a, b };
          compared += 1;
        }
      }
    }
    assert.ok(compared > 0, 'no card on the screenshot');
    assert.ok(worst.diff <= 4, `the image's shadow differs from the box shadow: ${JSON.stringify(worst)}`);
  });
});

describe('narrow windows', () => {
  // The window itself cannot shrink, so the phone layout is looked at in a 600 px frame.
  test('on a phone-wide page the top bar keeps its rows and the bottom bar its padding', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile });
    await app.execute(() => {
      const frame = document.createElement('iframe');
      frame.id = 'e2e-phone';
      frame.src = '/index.html';
      frame.style.cssText = 'position:fixed;left:0;top:0;width:600px;height:900px;border:0;z-index:99999';
      document.body.append(frame);
    });
    await app.waitForPage(
      () => {
        const doc = document.getElementById('e2e-phone').contentDocument;
        return !!doc?.querySelector('.app-shell') && !doc.getElementById('preloader');
      },
      { timeoutMs: 10000, message: 'the application in the narrow frame' },
    );
    const measure = () =>
      app.execute(() => {
        const doc = document.getElementById('e2e-phone').contentDocument;
        const win = doc.defaultView;
        const topbar = doc.querySelector('.workspace-topbar').getBoundingClientRect();
        const lowest = Math.max(...[...doc.querySelectorAll('.workspace-topbar > *')].map((el) => el.getBoundingClientRect().bottom));
        const sidebar = win.getComputedStyle(doc.querySelector('.sidebar'));
        const labels = [...doc.querySelectorAll('.sidebar-nav .nav-item')].map((item) => {
          const span = item.querySelector('span');
          return win.getComputedStyle(span).display === 'none' || span.getBoundingClientRect().width <= item.clientWidth;
        });
        const padding = `${sidebar.paddingTop} ${sidebar.paddingRight} ${sidebar.paddingLeft}`;
        return { topbarBottom: topbar.bottom, lowest, padding, labelsFit: labels.every(Boolean) };
      });
    const collapsed = await measure();
    assert.ok(collapsed.lowest <= collapsed.topbarBottom, `top bar squeezed: ${JSON.stringify(collapsed)}`);
    assert.equal(collapsed.padding, '5px 8px 8px');

    await app.execute(() => document.getElementById('e2e-phone').contentDocument.querySelector('.sidebar-toggle').click());
    await sleep(600);
    const expanded = await measure();
    assert.equal(expanded.padding, '5px 8px 8px');
    assert.ok(expanded.labelsFit, 'expanded labels are cut within their items');
  });
});

// Every enabled, shown control of the page that a user cannot bring onto the screen: each is
// scrolled into view the way focus or the wheel would, then must lie inside the window and be
// the topmost element at its centre.
function unreachableControls(app, scope = 'body') {
  return app.execute((root) => {
    const css = 'button, input, select, textarea, a[href], [tabindex]:not([tabindex="-1"])';
    const out = [];
    for (const el of document.querySelector(root).querySelectorAll(css)) {
      if (el.disabled || el.closest('[aria-hidden="true"], [inert]')) continue;
      if (el.checkVisibility && !el.checkVisibility({ opacityProperty: true, visibilityProperty: true })) continue;
      if (el.getClientRects().length === 0) continue;
      el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const box = el.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) continue;
      // An area that takes the focus so that keys scroll it (a whole page) may be taller than the
      // window: the part of it in the window counts.
      const tall = !el.matches('button, input, select, textarea, a[href]') && box.height > window.innerHeight;
      const top = tall ? Math.max(box.top, 0) : box.top;
      const bottom = tall ? Math.min(box.bottom, window.innerHeight) : box.bottom;
      const r = { left: box.left, right: box.right, top, bottom, width: box.width, height: bottom - top };
      const inside = r.height > 0 && r.left >= 0 && r.top >= 0 && r.right <= window.innerWidth + 0.5 && r.bottom <= window.innerHeight + 0.5;
      const hit = inside ? document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) : null;
      if (!inside || !hit || !(el === hit || el.contains(hit) || hit.contains(el) || hit.closest('label')?.contains(el))) {
        const name = el.getAttribute('aria-label') || el.getAttribute('title') || el.textContent.trim() || el.getAttribute('placeholder') || el.tagName;
        out.push(`${name.slice(0, 40)} @ ${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.width)}×${Math.round(r.height)}`);
      }
    }
    return out;
  }, scope);
}

describe('small screens', () => {
  for (const [width, height] of [[1366, 768], [1280, 720]]) {
    test(`on a ${width}×${height} screen the window fits and every view's controls can be reached`, T, async (t) => {
      // No window manager on this screen: the window's inner size is its whole size.
      const xvfb = await startXvfb({ width, height });
      t.after(() => xvfb.stop());
      const profile = useProfile(t);
      const app = await startedApp(t, { profile, env: { DISPLAY: xvfb.display } });
      const size = await app.execute(() => [window.innerWidth, window.innerHeight, screen.width, screen.height]);
      assert.deepEqual(size, [width, height, width, height]);
      const rect = await app.windowRect();
      assert.deepEqual([rect.x, rect.y, rect.width, rect.height], [0, 0, width, height]);

      const missed = {};
      for (const [label, title] of SIDEBAR_VIEWS) {
        await clickButton(app, label, 'aside.sidebar');
        await app.waitForPage((text) => document.querySelector('.workspace-topbar h1')?.textContent === text, {
          args: [title], timeoutMs: 5000,
        });
        await sleep(300);
        const out = await unreachableControls(app);
        if (out.length) missed[label] = out;
      }
      // The about dialog covers the page; its own controls are on screen.
      await clickButton(app, 'O aplikacji', 'aside.sidebar');
      const about = await unreachableControls(app, '[role="dialog"]');
      if (about.length) missed['O aplikacji'] = about;
      assert.deepEqual(missed, {});
    });
  }
});

describe('appearance', () => {
  test('"Fioletowy" and "Pełny kolor" change the document and survive a restart', T, async (t) => {
    const profile = useProfile(t);
    let app = await startedApp(t, { profile });
    await clickButton(app, 'Ustawienia', 'aside.sidebar');
    await clickButton(app, 'Fioletowy', '.settings-page');
    await clickButton(app, 'Pełny kolor', '.settings-page');
    let state = await frameState(app);
    assert.equal(state.theme, 'purple');
    assert.equal(state.buttonStyle, 'filled');
    // Buttons change colour over 0.16 s; under Xvfb the frames come slowly, so poll.
    const filledPurple = await app.waitForPage(
      () => {
        const chosen = [...document.querySelectorAll('.settings-page button')].find((b) => b.textContent === 'Fioletowy');
        const accent = getComputedStyle(document.documentElement).getPropertyValue('--button-accent').trim();
        return accent === '#7053a8' && getComputedStyle(chosen).backgroundColor === 'rgb(112, 83, 168)';
      },
      { timeoutMs: 5000, message: 'a filled primary button in the purple theme to be violet' },
    );
    assert.ok(filledPurple);
    const { code } = await app.quit();
    assert.equal(code, 0);

    app = await startedApp(t, { profile });
    state = await frameState(app);
    assert.equal(state.theme, 'purple');
    assert.equal(state.buttonStyle, 'filled');
    assert.deepEqual(
      await app.execute(() => [localStorage.getItem('kstv.theme'), localStorage.getItem('kstv.buttonStyle')]),
      ['purple', 'filled'],
    );
  });
});

describe('input guard', () => {
  test('browser shortcuts and the context menu are swallowed; Polish letters still reach a field', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile });
    await app.execute(() => {
      window.__e2eMarker = 'still here';
      window.__e2eSeen = [];
      const input = document.createElement('input');
      input.id = 'e2e-field';
      input.className = 'input';
      document.querySelector('.workspace-content').prepend(input);
      // Listeners of the page: the guard must stop blocked keys before them.
      input.addEventListener('keydown', (e) => window.__e2eSeen.push(`${e.ctrlKey ? 'Ctrl+' : ''}${e.key}`));
      document.addEventListener('contextmenu', (e) => window.__e2eSeen.push(`menu:${e.defaultPrevented}`));
    });
    const field = await app.find('#e2e-field');
    await app.click(field);

    await pressKeys(app, chord(Keys.CONTROL, 'p'));
    await pressKeys(app, chord(Keys.F5));
    await pressKeys(app, chord(Keys.CONTROL, 'r'));
    await sleep(500);
    assert.equal(await app.execute(() => window.__e2eMarker), 'still here', 'F5 / Ctrl+R did not reload the page');

    await app.sendKeys(field, 'zażółć gęślą jaźń');
    await pressKeys(app, chord(Keys.CONTROL, 'a'));

    await app.cmd('POST', '/actions', {
      actions: [
        {
          type: 'pointer',
          id: 'mouse',
          parameters: { pointerType: 'mouse' },
          actions: [
            { type: 'pointerMove', origin: { 'element-6066-11e4-a52e-4f735466cecf': field }, x: 0, y: 0 },
            { type: 'pointerDown', button: 2 },
            { type: 'pointerUp', button: 2 },
          ],
        },
      ],
    });
    await app.cmd('DELETE', '/actions');

    const result = await app.execute(() => ({
      value: document.getElementById('e2e-field').value,
      seen: window.__e2eSeen,
      focused: document.activeElement?.id,
    }));
    assert.equal(result.value, 'zażółć gęślą jaźń');
    assert.ok(!result.seen.includes('Ctrl+p'), `Ctrl+P reached the page: ${result.seen}`);
    assert.ok(!result.seen.includes('F5'), `F5 reached the page: ${result.seen}`);
    assert.ok(!result.seen.includes('Ctrl+r'), `Ctrl+R reached the page: ${result.seen}`);
    assert.ok(result.seen.includes('Ctrl+a'), `Ctrl+A passes: ${result.seen}`);
    assert.ok(result.seen.includes('ł'), `typed letters pass: ${result.seen}`);
    assert.ok(result.seen.includes('menu:true'), `the context menu is suppressed: ${result.seen}`);
    assert.equal(result.focused, 'e2e-field');
  });
});

describe('error overlay', () => {
  test('an uncaught error shows "Błąd uruchomienia" and Escape closes it', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile });
    await app.execute(() => {
      setTimeout(() => {
        throw new Error('Testowy błąd <b>bez znaczników</b>');
      }, 0);
    });
    const overlay = await app.waitForPage(
      () => {
        const el = document.querySelector('.error-overlay');
        return el ? el.innerText : null;
      },
      { timeoutMs: 5000, message: 'the error overlay' },
    );
    assert.match(overlay, /Błąd uruchomienia/);
    assert.match(overlay, /Testowy błąd <b>bez znaczników<\/b>/);
    assert.match(overlay, /Wciśnij ESC aby zamknąć/);

    await pressKeys(app, chord(Keys.ESCAPE));
    await app.waitForPage(() => document.querySelector('.error-overlay') === null, {
      timeoutMs: 5000,
      message: 'Escape to close the overlay',
    });
  });
});
