// Pie slices of the month's incomes or expenses by tag.

import { roundMoney } from '../foundation/amounts';
import { sharesOfTotal } from '../foundation/pieShares';
import { findTag } from '../tags/tagIndex';
import { readTags } from '../tags/tagModel';
import { incomeValue } from './monthStatistics';
import { type Entry, type EntryType, type Tag } from '../foundation/records';

export const UNTAGGED_NAME = 'Bez taga';
export const UNKNOWN_TAG_COLOR = '#858b96';

export interface TagShare {
  name: string;
  color: string;
  amount: number;
  /** Share of the sum of all slices of the pie, 0 to 100. */
  percentage: number;
}

/**
 * Every tag of an entry receives the entry's full value (nothing is divided); transfers are
 * left out. Slices of equal amount keep the order in which they were first met.
 */
export function tagShares(
  foldedMonthEntries: readonly Entry[],
  tags: readonly Tag[],
  type: EntryType,
): TagShare[] {

  const slices = new Map<string, { name: string; color: string; amount: number }>();
  for (const entry of foldedMonthEntries) {
    if (entry.type !== type || entry.linkedTransferId) continue;
    const value = roundMoney(type === 'income' ? incomeValue(entry) : entry.amount);
    if (!(value > 0)) continue;
    const names = readTags(entry);
    for (const name of names.length > 0 ? names : [UNTAGGED_NAME]) {
      const tag = findTag(tags, name);
      const key = tag ? tag.name : name;
      let slice = slices.get(key);
      if (!slice) {
        slice = { name: key, color: tag ? tag.color : UNKNOWN_TAG_COLOR, amount: 0 };
        slices.set(key, slice);
      }
      slice.amount += value;
    }
  }

  const list = [...slices.values()];
  // Shares are taken so that a sum of huge amounts does not overflow to Infinity.
  const percentages = sharesOfTotal(list.map((slice) => slice.amount));
  return list
    .map((slice, i) => ({ ...slice, percentage: percentages[i] }))
    .sort((a, b) => b.amount - a.amount);
}
