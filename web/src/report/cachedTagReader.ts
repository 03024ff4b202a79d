// Reading the tags of thousands of entries: most share a handful of tag lists, and the
// Polish lower-casing behind each reading is slow, so equal lists are read once.

import { readTags } from '../tags/tagModel';

/** `readTags` with the result kept for every tag list of plain texts seen before. */
export function cachedTagReader(): (record: unknown) => string[] {
  const known = new Map<string, string[]>();
  return (record) => {
    const key = tagListKey(record);
    if (key === null) return readTags(record);
    let names = known.get(key);
    if (names === undefined) {
      names = readTags(record);
      known.set(key, names);
    }
    return names;
  };
}

/** What `readTags` reads, as text; null when the list holds anything but texts. */
function tagListKey(record: unknown): string | null {
  if (typeof record !== 'object' || record === null) return null;
  const { tags, tag } = record as { tags?: unknown; tag?: unknown };
  if (Array.isArray(tags)) return tags.every((t) => typeof t === 'string') ? JSON.stringify(tags) : null;
  return typeof tag === 'string' ? JSON.stringify(tag) : '';
}
