// What the tag picker and the tag chips show, and how a click changes the chosen names.
import { tagIndex } from './tagIndex';
import { type Tag } from '../foundation/records';
import { polishLower } from '../foundation/polishText';

/** The tags of the list that are chosen (names matched under Polish lower-casing), in list order. */
export function chosenTags(tags: readonly Tag[], value: readonly string[]): Tag[] {
  const { byKey } = tagIndex(tags);
  const found = new Map<number, Tag>();
  for (const name of value) {
    const hit = byKey.get(polishLower(name));
    if (hit) found.set(hit.position, hit.tag);
  }
  return [...found].sort((a, b) => a[0] - b[0]).map(([, tag]) => tag);
}

/** Lower-cased forms of the chosen names, to mark many options at once. */
export function chosenKeys(value: readonly string[]): ReadonlySet<string> {
  return new Set(value.map(polishLower));
}

/** The trigger's caption: none chosen, the one chosen tag as the list writes it, or "<n> wybrane". */
export function pickerCaption(tags: readonly Tag[], value: readonly string[]): string {
  const chosen = chosenTags(tags, value);
  if (chosen.length === 0) return 'Wybierz kategorię';
  if (chosen.length === 1) return chosen[0].name;
  return `${chosen.length} wybrane`;
}

export function isChosen(value: readonly string[], name: string): boolean {
  const key = polishLower(name);
  return value.some((v) => polishLower(v) === key);
}

/**
 * A click on a tag: removes every name equal to it, or appends the tag's name. Names that match
 * no tag stay in the value.
 */
export function toggleTagName(value: readonly string[], name: string): string[] {
  const key = polishLower(name);
  if (value.some((v) => polishLower(v) === key)) return value.filter((v) => polishLower(v) !== key);
  return [...value, name];
}

export const CHIP_FALLBACK_COLOR = 'var(--accent)';

/** Colour of a name: the first tag of the list with that name, else the theme's accent. */
export function createTagColorLookup(tags: readonly Tag[]): (name: string) => string {
  const { byKey } = tagIndex(tags);
  return (name) => byKey.get(polishLower(name))?.tag.color ?? CHIP_FALLBACK_COLOR;
}
