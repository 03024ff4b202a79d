// The records that several subsystems share: history entries, tax entries, tags and the older
// category records. Each subsystem keeps its rules about them in its own folder; the shapes
// live here so that any folder may name them without importing a folder above it.

export type EntryType = 'income' | 'expense';

export interface Entry {
  id: number;
  /** Never negative once normalised; kept with all decimals as evaluated. */
  amount: number;
  desc?: string;
  /** Booking date, "YYYY-MM-DD". */
  date: string;
  /** Local day the entry was recorded, "YYYY-MM-DD"; older data may lack it. */
  addedDate?: string;
  type: EntryType;
  /** Incomes only: what counts as income (taxed incomes carry amount less tax). */
  netAmount?: number | null;
  tags?: string[];
  /** Older single tag; replaced by `tags` when the ledger loads. */
  tag?: string;
  parentTxId?: number;
  linkedTaxId?: number;
  linkedGoalId?: number;
  linkedRecurringExpenseId?: number;
  linkedTransferId?: string;
}

export interface TaxEntry {
  /** Clock time T in milliseconds at creation. */
  id: number;
  /** Gross amount in złoty; never negative once normalised. */
  gross: number;
  /** Rate in percent. */
  rate: number;
  /** Description exactly as typed; may be empty. */
  desc: string;
  /** Booking date, "YYYY-MM-DD". */
  date: string;
  /** Local day of creation, "YYYY-MM-DD". */
  addedDate: string;
  /** Id (T + 1) of the pair's income entry. */
  linkedTxId: number;
}

export interface Tag {
  name: string;
  /** "#" and six lower-case hexadecimal digits. */
  color: string;
}

/** A saved custom colour of the tag or goal page. */
export interface SavedColor {
  name: string;
  value: string;
}

export interface LegacyCategoryExpense {
  id: number;
  amount: number;
  desc: string;
  date: string;
  tag?: string;
}

export interface LegacyCategory {
  id: number;
  name: string;
  initialAmount: number;
  tag?: string;
  expenses: LegacyCategoryExpense[];
  createdAt?: string;
}
