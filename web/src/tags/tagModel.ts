// Tags ("kategorie"): the built-in tags, the colour palette and the rules that
// turn whatever is stored into a valid tag list.
import { displayText, storedText } from '../foundation/plainValues';
import { cssColorToHex, hslToRgbHex } from '../foundation/cssColor';
import { HEX6 } from '../foundation/hexColor';
import { polishLower } from '../foundation/polishText';
import type { SavedColor, Tag } from '../foundation/records';

export const SAVED_COLOR_DEFAULT_NAME = 'Własny kolor';

export function sameTagName(a: string, b: string): boolean {
  return polishLower(a) === polishLower(b);
}

// Used when a colour cannot be read; equal to TAG_PALETTE[0].
const FALLBACK_COLOR = '#df4949';

/** HSL (hue in degrees, saturation and lightness in percent) as "#rrggbb". */
export function hslToHex(h: number, s: number, l: number): string {
  if (!Number.isFinite(h) || !Number.isFinite(s) || !Number.isFinite(l)) return FALLBACK_COLOR;
  return hslToRgbHex(h, s, l);
}

export const TAG_PALETTE: readonly string[] = Array.from({ length: 48 }, (_, i) =>
  hslToHex(i * 137.508, 70, 58),
);

export const DEFAULT_TAG_NAMES = [
  'Dom',
  'Jedzenie',
  'Transport',
  'Rozrywka',
  'Zakupy',
  'Zdrowie i uroda',
  'Praca',
  'Rodzina',
  'Podróże',
  'Edukacja',
  'Zwierzęta',
  'Prezenty',
  'Subskrypcje',
  'Wynagrodzenie',
  'Inwestycje',
  'Zwroty',
  'Inne',
  'Rachunki',
] as const;

export const DEFAULT_TAGS: readonly Tag[] = DEFAULT_TAG_NAMES.map((name, i) => ({
  name,
  color: TAG_PALETTE[i],
}));

/** A copy of the built-in tags, safe to hand to state. */
export function defaultTagList(): Tag[] {
  return DEFAULT_TAGS.map((t) => ({ ...t }));
}

/** Icon names of the lucide icon set. */
export type TagIconName =
  | 'house'
  | 'utensils'
  | 'car'
  | 'film'
  | 'shopping-bag'
  | 'heart-pulse'
  | 'briefcase'
  | 'users'
  | 'plane'
  | 'graduation-cap'
  | 'paw-print'
  | 'gift'
  | 'repeat'
  | 'wallet'
  | 'trending-up'
  | 'rotate-ccw'
  | 'ellipsis'
  | 'receipt'
  | 'hash';

export const TAG_ICONS: Readonly<Record<(typeof DEFAULT_TAG_NAMES)[number], TagIconName>> = {
  Dom: 'house',
  Jedzenie: 'utensils',
  Transport: 'car',
  Rozrywka: 'film',
  Zakupy: 'shopping-bag',
  'Zdrowie i uroda': 'heart-pulse',
  Praca: 'briefcase',
  Rodzina: 'users',
  Podróże: 'plane',
  Edukacja: 'graduation-cap',
  Zwierzęta: 'paw-print',
  Prezenty: 'gift',
  Subskrypcje: 'repeat',
  Rachunki: 'receipt',
  Wynagrodzenie: 'wallet',
  Inwestycje: 'trending-up',
  Zwroty: 'rotate-ccw',
  Inne: 'ellipsis',
};

export const USER_TAG_ICON: TagIconName = 'hash';

const ICON_BY_LOWER_NAME = new Map<string, TagIconName>(
  Object.entries(TAG_ICONS).map(([name, icon]) => [polishLower(name), icon]),
);

/** The icon of a tag name; every tag that is not built in shows `hash`. */
export function tagIcon(name: string): TagIconName {
  return ICON_BY_LOWER_NAME.get(polishLower(storedText(name))) ?? USER_TAG_ICON;
}

const HEX3 = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/;
const HSL = /^hsl\( *([0-9.-]+)(?:deg)?[ ,]+([0-9.]+)%[ ,]+([0-9.]+)% *\)$/;

/**
 * A colour text as "#rrggbb": "#abc" is widened, "#rrggbb" kept, hsl(H S% L%)
 * converted with S and L held to 0–100; then any other CSS named colour,
 * rgb()/rgba() or hsl()/hsla() text is converted exactly, its alpha dropped.
 * Only a text that is none of these gives the first palette colour.
 */
export function normalizeColor(text: string): string {
  const t = storedText(text).trim().toLowerCase();
  const short = HEX3.exec(t);
  if (short) return `#${short[1]}${short[1]}${short[2]}${short[2]}${short[3]}${short[3]}`;
  if (HEX6.test(t)) return t;
  const hsl = HSL.exec(t);
  if (hsl) return hslToHex(Number(hsl[1]), Number(hsl[2]), Number(hsl[3]));
  return cssColorToHex(t) ?? FALLBACK_COLOR;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null;
}

function candidateName(candidate: unknown): string {
  if (typeof candidate === 'string') return candidate.trim();
  if (!isRecord(candidate)) return '';
  const name = candidate.name;
  return displayText(name).trim();
}

const MERGED_HEALTH_NAME = 'zdrowie';

/**
 * A valid tag list from anything stored: the built-ins first with their
 * palette colours, then the stored user tags in order, then the extra names
 * that are missing. Names are unique under Polish lower-casing; the first
 * written form wins. The input is not changed.
 */
export function normalizeTagList(stored: unknown, extraNames: readonly string[] = []): Tag[] {
  const candidates: unknown[] = [...DEFAULT_TAGS, ...(Array.isArray(stored) ? stored : []), ...extraNames];
  const seen = new Set<string>();
  const result: Tag[] = [];
  for (const candidate of candidates) {
    let name = candidateName(candidate);
    let key = polishLower(name);
    if (key === MERGED_HEALTH_NAME) {
      name = 'Zdrowie i uroda';
      key = polishLower(name);
    }
    if (name === '' || seen.has(key)) continue;
    const color =
      isRecord(candidate) && typeof candidate.color === 'string'
        ? normalizeColor(candidate.color)
        : TAG_PALETTE[0];
    seen.add(key);
    result.push({ name, color: color || TAG_PALETTE[0] });
  }
  return result;
}

/** A record's tag names: `tags` when it is an array, else its single `tag`; trimmed, without blanks or repeats. */
export function readTags(record: unknown): string[] {
  if (!isRecord(record)) return [];
  const source: unknown[] = Array.isArray(record.tags)
    ? record.tags
    : typeof record.tag === 'string'
      ? [record.tag]
      : [];
  const seen = new Set<string>();
  const names: string[] = [];
  for (const item of source) {
    if (typeof item !== 'string') continue;
    const name = item.trim();
    const key = polishLower(name);
    if (name === '' || seen.has(key)) continue;
    seen.add(key);
    names.push(name);
  }
  return names;
}

export type WithNormalizedTags<T> = Omit<T, 'tag' | 'tags'> & { tags?: string[] };

/** For a record without `tag`: true when its `tags` (or their absence) are what `readTags` gives. */
function holdsReadTags(record: Record<string, unknown>): boolean {
  if (!Object.hasOwn(record, 'tags')) return true;
  const stored = record.tags;
  if (!Array.isArray(stored) || stored.length === 0) return false;
  // One name, as most entries have, needs no list of names read.
  if (stored.length === 1) return typeof stored[0] === 'string' && stored[0] !== '' && stored[0].trim() === stored[0];
  const names = readTags(record);
  return stored.length === names.length && stored.every((name, i) => name === names[i]);
}

/**
 * The entry in its stored form: `tags` as read, left out when empty, never a `tag`. An entry
 * already in that form is given back as it is (records are never changed in place), so reading
 * a long list copies only the entries that need it.
 */
export function normalizeTags<T extends object>(entry: T): WithNormalizedTags<T> {
  const own = entry as Record<string, unknown>;
  if (!Object.hasOwn(own, 'tag') && holdsReadTags(own)) return entry as WithNormalizedTags<T>;
  const tags = readTags(entry);
  const copy: Record<string, unknown> = { ...(entry as Record<string, unknown>) };
  delete copy.tag;
  delete copy.tags;
  if (tags.length > 0) copy.tags = tags;
  return copy as WithNormalizedTags<T>;
}

/** The valid saved colours of a stored list, order kept. */
export function normalizeSavedTagColors(list: unknown): SavedColor[] {
  if (!Array.isArray(list)) return [];
  const result: SavedColor[] = [];
  for (const item of list) {
    const rec = isRecord(item) ? item : {};
    const rawName = displayText(rec.name);
    const value = storedText(rec.value)
      .trim()
      .toLowerCase();
    if (!HEX6.test(value)) continue;
    result.push({ name: rawName === '' ? SAVED_COLOR_DEFAULT_NAME : rawName, value });
  }
  return result;
}
