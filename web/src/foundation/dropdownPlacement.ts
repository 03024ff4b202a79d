// Where an open menu goes: below its trigger unless there is clearly more room
// above, and never taller than the room on its side.

export const DEFAULT_MENU_MAX_HEIGHT = 320;
/** Gap kept between the menu and the edge of the visible area. */
export const MENU_EDGE_GAP = 8;

export type DropdownSide = 'bottom' | 'top';

export interface DropdownPlacement {
  side: DropdownSide;
  maxHeight: number;
}

export interface VerticalRect {
  top: number;
  bottom: number;
}

export interface DropdownPlacementInput {
  /** The control's rectangle on screen. */
  trigger: VerticalRect;
  /** The nearest ancestor that clips vertically, or null for none. */
  clip: VerticalRect | null;
  /** The window's inner height. */
  viewportHeight: number;
  /** Height limit of the menu; 320 when not given. */
  menuMaxHeight?: number;
}

export function computeDropdownPlacement(input: DropdownPlacementInput): DropdownPlacement {
  const { trigger, clip, viewportHeight } = input;
  const top = Math.max(0, clip ? clip.top : 0);
  const bottom = Math.min(viewportHeight, clip ? clip.bottom : viewportHeight);
  const spaceAbove = Math.max(0, trigger.top - top - MENU_EDGE_GAP);
  const spaceBelow = Math.max(0, bottom - trigger.bottom - MENU_EDGE_GAP);
  const limit = input.menuMaxHeight ?? DEFAULT_MENU_MAX_HEIGHT;
  const below = spaceBelow >= limit || spaceBelow >= spaceAbove;
  return below
    ? { side: 'bottom', maxHeight: Math.min(limit, spaceBelow) }
    : { side: 'top', maxHeight: Math.min(limit, spaceAbove) };
}

export function samePlacement(a: DropdownPlacement, b: DropdownPlacement): boolean {
  return a.side === b.side && a.maxHeight === b.maxHeight;
}

// Stacking level of open menus: each opening takes the next value, so the menu
// opened last lies on top. Shared by every menu of the page.
let dropdownZ = 100;

export function nextDropdownZ(): number {
  dropdownZ += 1;
  return dropdownZ;
}
