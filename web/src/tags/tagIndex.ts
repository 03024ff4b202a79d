// Lookups over one tag list, built once per list. A budget may hold tens of thousands of tags,
// and every chip, picker and figure asks for a tag by its name: lowering every name of the list
// for each of them would make drawing a view grow with (tags × rows).
import { polishLower } from '../foundation/polishText';
import type { Tag } from '../foundation/records';

export interface TagIndex {
  /** Polish lower-cased name of each tag, by list position. */
  readonly keys: readonly string[];
  /** The first tag of the list with each lower-cased name, and its position. */
  readonly byKey: ReadonlyMap<string, { tag: Tag; position: number }>;
}

const indexes = new WeakMap<readonly Tag[], TagIndex>();

/** The index of a tag list; lists are replaced, never changed in place, so it is kept per list. */
export function tagIndex(tags: readonly Tag[]): TagIndex {
  let index = indexes.get(tags);
  if (!index) {
    const keys = tags.map((tag) => polishLower(String(tag.name)));
    const byKey = new Map<string, { tag: Tag; position: number }>();
    keys.forEach((key, position) => {
      if (!byKey.has(key)) byKey.set(key, { tag: tags[position], position });
    });
    index = { keys, byKey };
    indexes.set(tags, index);
  }
  return index;
}

/** The first tag of the list whose name equals `name` under Polish lower-casing. */
export function findTag(tags: readonly Tag[], name: string): Tag | undefined {
  return tagIndex(tags).byKey.get(polishLower(name))?.tag;
}
