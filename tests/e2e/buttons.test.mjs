// End-to-end check of what the icon buttons' colours say: a pencil in the accent, a delete or
// cancel mark in the danger colour, a confirming check in the primary colour, as drawn.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { clickButton, openView, seedBudget, startedApp } from './lib/app.mjs';
import { ensureDisplay, sleep, useProfile } from './lib/harness.mjs';

await ensureDisplay();

const T = { timeout: 150_000 };

// The colour token that each button's border is drawn in (the colour itself when none of them),
// once a change of colour has run its transition.
async function roles(app, labels) {
  await sleep(400);
  return app.execute((names) => {
    const tokens = ['--accent', '--button-danger', '--button-accent'];
    const probe = document.createElement('span');
    document.body.append(probe);
    const colours = Object.fromEntries(tokens.map((token) => {
      probe.style.color = `var(${token})`;
      return [getComputedStyle(probe).color, token];
    }));
    probe.remove();
    const buttons = [...document.querySelectorAll('button')];
    return Object.fromEntries(names.map((name) => {
      const button = buttons.find((b) => b.getAttribute('aria-label') === name);
      return [name, button ? colours[getComputedStyle(button).borderTopColor] ?? getComputedStyle(button).borderTopColor : 'missing'];
    }));
  }, labels);
}

describe('icon buttons', () => {
  test('the colour of the rename, saved-colour and custom-colour buttons follows what they do', T, async (t) => {
    const profile = useProfile(t);
    const app = await startedApp(t, { profile, until: '.history-card' });
    await seedBudget(app, {
      'kstv.tag_custom_colors': [{ name: 'Morski', value: '#118899' }],
      'kstv.goal_custom_colors': [{ name: 'Piaskowy', value: '#ccaa66' }],
    }, { until: '.history-card' });
    const seen = {};

    await openView(app, 'Kategorie', '.tag-manager');
    Object.assign(seen, await roles(app, ['Usuń kolor Morski', 'Wybierz własny kolor kategorii']));
    await openView(app, 'Cele oszczędnościowe', '.goals-page');
    Object.assign(seen, await roles(app, ['Usuń kolor Piaskowy', 'Wybierz własny kolor celu']));
    await openView(app, 'Budżety', '.accounts-page');
    await clickButton(app, 'Zmień nazwę konta Moje konto');
    Object.assign(seen, await roles(app, ['Zapisz nazwę', 'Anuluj zmianę nazwy']));

    assert.deepEqual(seen, {
      'Usuń kolor Morski': '--button-danger',
      'Wybierz własny kolor kategorii': '--accent',
      'Usuń kolor Piaskowy': '--button-danger',
      'Wybierz własny kolor celu': '--accent',
      'Zapisz nazwę': '--button-accent',
      'Anuluj zmianę nazwy': '--button-danger',
    });
  });
});
