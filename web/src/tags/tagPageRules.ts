// Rules of the tag page: which names are free, moving user tags, per-tag figures and their order,
// and the saved custom colours.
import { createStoredList, type StorageLike, type StoredList } from '../foundation/storedList';
import { DEFAULT_TAG_NAMES, normalizeSavedTagColors, readTags, SAVED_COLOR_DEFAULT_NAME } from './tagModel';
import { TAG_CUSTOM_COLORS_KEY } from '../foundation/storageKeys';
import { type Entry, type SavedColor, type Tag } from '../foundation/records';
import { comparePolish, polishLower } from '../foundation/polishText';
import { tagIndex } from './tagIndex';
import { isNonNegativeMoney, signedMoneyText } from '../foundation/signedMoney';

export const TAG_NAME_MAX_LENGTH = 40;

const BUILT_IN_KEYS = new Set<string>(DEFAULT_TAG_NAMES.map((n) => polishLower(n)));

export function isBuiltInTag(name: string): boolean {
  return BUILT_IN_KEYS.has(polishLower(name));
}

/**
 * The key a name will have once the list is loaded again: "Zdrowie" becomes the built-in
 * "Zdrowie i uroda" there, so it counts as that name here.
 */
function loadedKey(name: string): string {
  const key = polishLower(name.trim());
  return key === 'zdrowie' ? polishLower('Zdrowie i uroda') : key;
}

// Per list: the lower-cased names found under each name as the next load would see it.
const namesByLoadedKey = new WeakMap<readonly Tag[], Map<string, Set<string>>>();

function loadedNames(tags: readonly Tag[]): Map<string, Set<string>> {
  let names = namesByLoadedKey.get(tags);
  if (!names) {
    names = new Map();
    const { keys } = tagIndex(tags);
    keys.forEach((key, i) => {
      const loaded = loadedKey(tags[i].name);
      const set = names!.get(loaded);
      if (set) set.add(key);
      else names!.set(loaded, new Set([key]));
    });
    namesByLoadedKey.set(tags, names);
  }
  return names;
}

/** True when another tag (not `exceptName`) already has the name, as the next load would see it. */
export function isTagNameTaken(tags: readonly Tag[], name: string, exceptName?: string): boolean {
  const holders = loadedNames(tags).get(loadedKey(name));
  if (!holders) return false;
  const except = exceptName === undefined ? undefined : polishLower(exceptName);
  for (const holder of holders) if (holder !== except) return true;
  return false;
}

export function canAddTag(tags: readonly Tag[], name: string): boolean {
  return name.trim() !== '' && !isTagNameTaken(tags, name);
}

/** The list with the new tag at the end, or null when the name is blank or taken. */
export function addTag(tags: readonly Tag[], name: string, color: string): Tag[] | null {
  if (!canAddTag(tags, name)) return null;
  return [...tags, { name: name.trim(), color }];
}

export function canRenameTag(tags: readonly Tag[], oldName: string, newName: string): boolean {
  return newName.trim() !== '' && !isTagNameTaken(tags, newName, oldName);
}

/**
 * Swaps a user tag with its neighbour among the user tags; built-ins keep their positions.
 * Null when the tag is not a user tag or already at that end.
 */
export function moveUserTag(tags: readonly Tag[], name: string, step: -1 | 1): Tag[] | null {
  const userPositions: number[] = [];
  tags.forEach((t, i) => {
    if (!isBuiltInTag(t.name)) userPositions.push(i);
  });
  const users = userPositions.map((i) => tags[i]);
  const from = users.findIndex((t) => t.name === name);
  const to = from + step;
  if (from < 0 || to < 0 || to >= users.length) return null;
  [users[from], users[to]] = [users[to], users[from]];
  const next = [...tags];
  userPositions.forEach((position, k) => {
    next[position] = users[k];
  });
  return next;
}

export interface TagStat {
  tag: Tag;
  position: number;
  count: number;
  income: number;
  expenses: number;
}

/** Figures per tag over the entries as stored (every month, related entries on their own). */
export function computeTagStats(tags: readonly Tag[], entries: readonly Entry[]): TagStat[] {
  const stats = tags.map((tag, position) => ({ tag, position, count: 0, income: 0, expenses: 0 }));
  const { byKey } = tagIndex(tags);
  for (const e of entries) {
    for (const name of readTags(e)) {
      const hit = byKey.get(polishLower(name));
      if (!hit) continue;
      const stat = stats[hit.position];
      stat.count += 1;
      if (e.type === 'income') stat.income += e.netAmount !== undefined && e.netAmount !== null ? e.netAmount : e.amount;
      else if (e.type === 'expense') stat.expenses += e.amount;
    }
  }
  return stats;
}

export interface TagFigureTexts {
  income: string;
  expenses: string;
  balance: string;
  balanceNonNegative: boolean;
}

/** A tag card's three figures; its expenses always carry the minus, "-0.00 zł" included. */
export function tagFigureTexts(stat: Pick<TagStat, 'income' | 'expenses'>): TagFigureTexts {
  const balance = stat.income - stat.expenses;
  return {
    income: signedMoneyText(stat.income, 'plus'),
    expenses: signedMoneyText(stat.expenses, 'minusAlways'),
    balance: signedMoneyText(balance, 'balance'),
    balanceNonNegative: isNonNegativeMoney(balance),
  };
}

export type TagSortKey = 'transactions' | 'income' | 'expenses' | 'user';

export const TAG_SORT_OPTIONS: readonly { value: TagSortKey; label: string }[] = [
  { value: 'transactions', label: 'Liczby transakcji' },
  { value: 'income', label: 'Przychodów' },
  { value: 'expenses', label: 'Wydatków' },
  { value: 'user', label: 'Użytkownika' },
];

export function sortTagStats(stats: readonly TagStat[], key: TagSortKey): TagStat[] {
  const byName = (a: TagStat, b: TagStat) => comparePolish(a.tag.name, b.tag.name);
  const copy = [...stats];
  switch (key) {
    case 'transactions':
      return copy.sort((a, b) => b.count - a.count || byName(a, b));
    case 'income':
      return copy.sort((a, b) => b.income - a.income || byName(a, b));
    case 'expenses':
      return copy.sort((a, b) => b.expenses - a.expenses || byName(a, b));
    case 'user':
      return [...copy.filter((s) => !isBuiltInTag(s.tag.name)), ...copy.filter((s) => isBuiltInTag(s.tag.name))];
  }
}

export function transactionCountLabel(count: number): string {
  return `${count} ${count === 1 ? 'transakcja' : 'transakcji'}`;
}

export function deleteTagQuestion(name: string): string {
  return `Usunąć kategorię \u201E${name}\u201D i usunąć jej przypisania?`;
}

/** The saved colours, kept per budget; unreadable text is never overwritten by a write-back. */
export function createSavedTagColorStore(storage?: StorageLike): StoredList<SavedColor[]> {
  return createStoredList({
    key: TAG_CUSTOM_COLORS_KEY,
    parse: (items) => normalizeSavedTagColors(items ?? []),
    fallback: () => [],
    storage,
  });
}

/** Puts the colour at the front, unless a saved colour has the same value (letter case ignored). */
export function addSavedColor(saved: readonly SavedColor[], value: string): SavedColor[] {
  const key = value.toLowerCase();
  if (saved.some((c) => c.value.toLowerCase() === key)) return [...saved];
  return [{ name: SAVED_COLOR_DEFAULT_NAME, value }, ...saved];
}

/** Removes every saved colour with the value (letter case ignored). */
export function removeSavedColor(saved: readonly SavedColor[], value: string): SavedColor[] {
  const key = value.toLowerCase();
  return saved.filter((c) => c.value.toLowerCase() !== key);
}

export function deleteSavedColorQuestion(color: SavedColor): string {
  return `Czy na pewno chcesz usunąć zapisany kolor${color.name ? ` \u201E${color.name}\u201D` : ''}?`;
}
