import { describe, expect, it } from 'vitest';
import { computeDropdownPlacement, nextDropdownZ, samePlacement } from './dropdownPlacement';

// A trigger 40 px high in a window 1000 px high; the spaces are set by moving it.
function place(spaceAbove: number, spaceBelow: number, menuMaxHeight?: number) {
  const top = spaceAbove + 8;
  const bottom = top + 40;
  return computeDropdownPlacement({
    trigger: { top, bottom },
    clip: null,
    viewportHeight: bottom + spaceBelow + 8,
    menuMaxHeight,
  });
}

describe('dropdown placement', () => {
  it.each([
    [400, 150, undefined, { side: 'top', maxHeight: 320 }],
    [400, 330, undefined, { side: 'bottom', maxHeight: 320 }],
    [150, 200, undefined, { side: 'bottom', maxHeight: 200 }],
    [0, 0, undefined, { side: 'bottom', maxHeight: 0 }],
    [200, 200, undefined, { side: 'bottom', maxHeight: 200 }], // a tie goes below
    [500, 320, undefined, { side: 'bottom', maxHeight: 320 }], // room for the whole limit below
    [500, 100, 80, { side: 'bottom', maxHeight: 80 }],
    [90, 60, 80, { side: 'top', maxHeight: 80 }],
    [90, 60, 0, { side: 'bottom', maxHeight: 0 }],
  ])('above %i, below %i, limit %s → %j', (above, below, limit, expected) => {
    expect(place(above, below, limit)).toEqual(expected);
  });

  it('measures against the clipping ancestor, kept inside the window', () => {
    // window 800 high; a scrolling panel from 100 to 500; trigger at 420–460
    const trigger = { top: 420, bottom: 460 };
    expect(computeDropdownPlacement({ trigger, clip: { top: 100, bottom: 500 }, viewportHeight: 800 })).toEqual({
      side: 'top',
      maxHeight: 312, // 420 - 100 - 8
    });
    // a panel reaching past the window is cut at the window's edges
    expect(
      computeDropdownPlacement({ trigger: { top: 20, bottom: 60 }, clip: { top: -300, bottom: 2000 }, viewportHeight: 300 }),
    ).toEqual({ side: 'bottom', maxHeight: 232 }); // 300 - 60 - 8
  });

  it('never gives a negative height when the trigger is outside the visible area', () => {
    const r = computeDropdownPlacement({ trigger: { top: 900, bottom: 940 }, clip: null, viewportHeight: 600 });
    expect(r).toEqual({ side: 'top', maxHeight: 320 });
    const below = computeDropdownPlacement({ trigger: { top: -100, bottom: -60 }, clip: null, viewportHeight: 600 });
    expect(below.side).toBe('bottom');
    expect(below.maxHeight).toBeGreaterThanOrEqual(0);
  });

  it('compares placements', () => {
    expect(samePlacement({ side: 'top', maxHeight: 10 }, { side: 'top', maxHeight: 10 })).toBe(true);
    expect(samePlacement({ side: 'top', maxHeight: 10 }, { side: 'bottom', maxHeight: 10 })).toBe(false);
  });
});

describe('nextDropdownZ', () => {
  it('starts at 101 and gives each opening a level one higher', () => {
    expect(nextDropdownZ()).toBe(101);
    expect(nextDropdownZ()).toBe(102);
    expect(nextDropdownZ()).toBe(103);
  });
});
