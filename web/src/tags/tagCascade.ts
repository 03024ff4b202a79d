// Carries a tag's rename or deletion into entries, older category records and recurring items.
import { CATEGORIES_KEY } from '../foundation/storageKeys';
import { isRecord, readStoredArray, type StorageLike } from '../foundation/storedList';
import { guardedWrite } from '../foundation/writeGuard';
import { readTags } from './tagModel';
import { defaultStorage } from '../foundation/storage';
import { type Entry, type LegacyCategory, type Tag } from '../foundation/records';
import { polishLower } from '../foundation/polishText';
import { storedJsonText } from '../foundation/storedJson';

/** What a matching name becomes: a new name, or null to drop it. */
type Replacement = string | null;

/**
 * The cascade's step for stored records of a higher layer that carry one tag name (recurring
 * items): it rewrites them after a rename or deletion. `lowerName` is the Polish lower case of
 * the old name.
 */
export type RetagStoredRecords = (lowerName: string, replacement: Replacement, storage: StorageLike | undefined) => void;

function matches(value: unknown, key: string): boolean {
  return typeof value === 'string' && polishLower(value) === key;
}

/**
 * The entry's tag names with the matching ones replaced or dropped, without repeats (a rename onto
 * a name the entry already carries leaves one copy); no `tag` field, no `tags` field when empty.
 * An entry with nothing to change is returned as it is.
 */
export function retagEntry(entry: Entry, key: string, replacement: Replacement): Entry {
  const names = readTags(entry);
  const renamed: string[] = [];
  for (const name of names) {
    if (polishLower(name) !== key) renamed.push(name);
    else if (replacement !== null) renamed.push(replacement);
  }
  const next = readTags({ tags: renamed });
  const current = entry.tags;
  const unchanged =
    entry.tag === undefined &&
    Array.isArray(current) &&
    current.length === next.length &&
    current.every((name, i) => name === next[i]);
  if (unchanged || (entry.tag === undefined && current === undefined && next.length === 0)) return entry;
  const copy: Entry = { ...entry };
  delete copy.tag;
  if (next.length > 0) copy.tags = next;
  else delete copy.tags;
  return copy;
}

function retagSingle<T extends Record<string, unknown>>(record: T, key: string, replacement: Replacement): T {
  if (!matches(record.tag, key)) return record;
  const copy: Record<string, unknown> = { ...record };
  if (replacement === null) delete copy.tag;
  else copy.tag = replacement;
  return copy as T;
}

/** Every category rewritten; each gets an `expenses` array (empty when it had none). */
export function retagCategories(categories: readonly unknown[], key: string, replacement: Replacement): unknown[] {
  return categories.map((c) => {
    if (!isRecord(c)) return c;
    const category = retagSingle(c, key, replacement);
    const expenses = Array.isArray(c.expenses)
      ? c.expenses.map((x: unknown) => (isRecord(x) ? retagSingle(x, key, replacement) : x))
      : [];
    return { ...category, expenses };
  });
}

export interface CascadeInput {
  tags: readonly Tag[];
  entries: readonly Entry[];
  storage?: StorageLike;
  /** Handed in by the application: the recurring items' step. */
  retagStoredRecords?: RetagStoredRecords;
}

export interface CascadeResult {
  tags: Tag[];
  entries: Entry[];
  /** The rewritten older categories for the ledger; absent when that step was skipped. */
  categories?: LegacyCategory[];
}

function rewriteStored(
  storage: StorageLike | undefined,
  key: string,
  rewrite: (items: unknown[]) => unknown[],
): unknown[] | undefined {
  const read = readStoredArray(storage, key);
  // Unreadable text (or a value that is not a list) is left as it is.
  if (read.state === 'unreadable') return undefined;
  const next = rewrite(read.state === 'ok' ? read.items : []);
  return guardedWrite(key, storedJsonText(next), storage) ? next : undefined;
}

function cascade(oldName: string, replacement: Replacement, input: CascadeInput, tags: Tag[]): CascadeResult {
  const storage = input.storage ?? defaultStorage();
  const key = polishLower(oldName);
  const result: CascadeResult = {
    tags,
    entries: input.entries.map((e) => retagEntry(e, key, replacement)),
  };
  const categories = rewriteStored(storage, CATEGORIES_KEY, (items) => retagCategories(items, key, replacement));
  if (categories) result.categories = categories.filter(isRecord) as unknown as LegacyCategory[];
  input.retagStoredRecords?.(key, replacement, storage);
  return result;
}

/** Removes the tag from the list and from every record that carries it. */
export function deleteTag(name: string, input: CascadeInput): CascadeResult {
  const key = polishLower(name);
  return cascade(name, null, input, input.tags.filter((t) => polishLower(t.name) !== key));
}

/**
 * Replaces the tag (name and colour) in its place, and its name in every record. Keeping the
 * very same name is a recolouring: records keep their names as written ("kawa" stays "kawa"),
 * so nothing but the tag list changes.
 */
export function renameTag(oldName: string, newTag: Tag, input: CascadeInput): CascadeResult {
  const key = polishLower(oldName);
  const tags = input.tags.map((t) => (polishLower(t.name) === key ? { ...newTag } : t));
  if (newTag.name === oldName) return { tags, entries: input.entries as Entry[] };
  return cascade(
    oldName,
    newTag.name,
    input,
    tags,
  );
}
