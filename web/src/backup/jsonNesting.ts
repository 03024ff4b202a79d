// How deep a JSON text nests, found by scanning it rather than parsing it: a document nested
// thousands of levels deep may parse, but every later step that walks it can run out of stack.
// The program's own data never nests deeper than a few levels.
import {
  CATEGORIES_KEY,
  DESC_PRESETS_KEY,
  ENTRIES_KEY,
  GOAL_CUSTOM_COLORS_KEY,
  GOALS_KEY,
  RECURRING_ITEMS_KEY,
  TAG_CUSTOM_COLORS_KEY,
  TAX_ENTRIES_KEY,
} from '../foundation/storageKeys';

export const MAX_JSON_NESTING = 64;

export const TOO_DEEP_MESSAGE = 'plik jest zbyt głęboko zagnieżdżony.';

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const OPEN_ARRAY = 0x5b;
const CLOSE_ARRAY = 0x5d;
const OPEN_OBJECT = 0x7b;
const CLOSE_OBJECT = 0x7d;

/** Whether the text opens more than `limit` lists or objects inside each other (outside strings). */
export function nestsDeeperThan(text: string, limit = MAX_JSON_NESTING): boolean {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === BACKSLASH) i++;
      else if (c === QUOTE) inString = false;
    } else if (c === QUOTE) {
      inString = true;
    } else if (c === OPEN_ARRAY || c === OPEN_OBJECT) {
      if (++depth > limit) return true;
    } else if (c === CLOSE_ARRAY || c === CLOSE_OBJECT) {
      depth--;
    }
  }
  return false;
}

/**
 * A budget's stored texts whose parsed value the export file and every restore point carry as
 * a field of the document itself (once that budget is active): the value then sits one level
 * deeper than in its own text. The other texts travel only as texts inside the bundle.
 */
const PLACED_IN_DOCUMENT: ReadonlySet<string> = new Set([
  ENTRIES_KEY,
  TAX_ENTRIES_KEY,
  DESC_PRESETS_KEY,
  CATEGORIES_KEY,
  GOALS_KEY,
  GOAL_CUSTOM_COLORS_KEY,
  TAG_CUSTOM_COLORS_KEY,
  RECURRING_ITEMS_KEY,
]);

/** How deep a budget's stored text may nest so that every document built from it stays readable. */
export function storedTextNestingLimit(key: string): number {
  return PLACED_IN_DOCUMENT.has(key) ? MAX_JSON_NESTING - 1 : MAX_JSON_NESTING;
}

/**
 * Whether a bundle of all budgets carries a stored text nested too deep: each text of a budget's
 * `data` is parsed by the program once it is stored, and some are placed inside the export and
 * the restore points made from it, so that the same data can be exported, kept and read again.
 */
export function bundleNestsTooDeep(bundle: unknown): boolean {
  if (typeof bundle !== 'object' || bundle === null) return false;
  const { accounts } = bundle as { accounts?: unknown };
  if (!Array.isArray(accounts)) return false;
  for (const element of accounts) {
    if (typeof element !== 'object' || element === null) continue;
    const { data } = element as { data?: unknown };
    if (typeof data !== 'object' || data === null) continue;
    for (const [key, text] of Object.entries(data)) {
      if (typeof text === 'string' && nestsDeeperThan(text, storedTextNestingLimit(key))) return true;
    }
  }
  return false;
}
