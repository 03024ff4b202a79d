// Category records of older data: grouped, shown and deleted by the history, never created.
import { summableNumber } from '../foundation/storedNumber';
import type { Entry, LegacyCategory } from '../foundation/records';

/** initialAmount less the expenses' amounts; a missing expenses list counts as none. */
export function categoryBalance(category: Pick<LegacyCategory, 'initialAmount' | 'expenses'>): number {
  let spent = 0;
  if (Array.isArray(category.expenses)) {
    for (const expense of category.expenses) spent += summableNumber(expense?.amount);
  }
  return summableNumber(category.initialAmount) - spent;
}

function looseName(text: unknown): string {
  return typeof text === 'string' ? text.trim().toLowerCase() : '';
}

/**
 * Finds an entry's older category quickly: by name (trimmed, lower-cased) first, then by an
 * expense record holding the entry's id. Built once per category list.
 */
export function createCategoryMatcher(categories: readonly LegacyCategory[]) {
  const byName = new Map<string, LegacyCategory>();
  const byExpenseId = new Map<number, LegacyCategory>();
  const byExactName = new Map<string, LegacyCategory>();
  for (const category of categories) {
    const name = looseName(category?.name);
    if (name && !byName.has(name)) byName.set(name, category);
    if (typeof category?.name === 'string' && !byExactName.has(category.name)) {
      byExactName.set(category.name, category);
    }
    if (Array.isArray(category?.expenses)) {
      for (const expense of category.expenses) {
        if (expense && !byExpenseId.has(expense.id)) byExpenseId.set(expense.id, category);
      }
    }
  }
  return {
    /** The category whose group the entry joins, if any. */
    categoryOf(entry: Pick<Entry, 'id' | 'desc'>): LegacyCategory | undefined {
      const name = looseName(entry.desc);
      return (name ? byName.get(name) : undefined) ?? byExpenseId.get(entry.id);
    },
    /** The first category listing the id among its expense records. */
    byExpenseId(id: number): LegacyCategory | undefined {
      return byExpenseId.get(id);
    },
    /** The first category named exactly so. */
    byExactName(name: string): LegacyCategory | undefined {
      return byExactName.get(name);
    },
  };
}

export type CategoryMatcher = ReturnType<typeof createCategoryMatcher>;
