// Every key the application keeps in local storage, with the folder that owns it and whether
// it is shared by all budgets (global) or kept by each budget for itself. Owners import their
// key names from here; nobody else writes them. The scoping (storage.ts) takes its global-key
// rule from this table. Backups walk the storage itself, not this table, so a key unknown here
// is still saved and restored.
//
// Folders named as owners that do not exist yet read or write nothing; their keys are listed
// so that the scoping already treats them right and later work only moves code.

export type KeyOwner =
  | 'foundation'
  | 'tags'
  | 'ledger'
  | 'budgets'
  | 'goals'
  | 'recurring'
  | 'backup'
  | 'report'
  | 'settings';

export type KeyScope = 'global' | 'budget';

export interface StorageKeyRecord {
  /** The key text, or the text every key of the group begins with. */
  key: string;
  match: 'exact' | 'prefix';
  owner: KeyOwner;
  scope: KeyScope;
  /** What is stored under it. */
  holds: string;
}

// Budget list and scoping.
export const ACCOUNTS_KEY = 'kstv.accounts';
export const ACTIVE_ACCOUNT_KEY = 'kstv.activeAccount';
/** A budget's copy of plain key K lives under this prefix, the budget id, ":" and K. */
export const ACCOUNT_KEY_PREFIX = '__kestavo_account__:';
export const SYNC_KEY_PREFIX = '__kestavo_sync_';

// Appearance and behaviour settings.
export const THEME_KEY = 'kstv.theme';
export const BUTTON_STYLE_KEY = 'kstv.buttonStyle';
export const CONFIRM_DELETE_KEY = 'kstv.confirmDelete';
export const NAV_HOVER_LABELS_KEY = 'kstv.navHoverLabels';

// The ledger's lists.
export const ENTRIES_KEY = 'kstv.txs';
export const TAX_ENTRIES_KEY = 'kstv.tax.txs';
export const TAGS_KEY = 'kstv.tags';
export const CATEGORIES_KEY = 'kstv.categories';
export const DESC_PRESETS_KEY = 'desc_custom_presets';
export const TAG_CUSTOM_COLORS_KEY = 'kstv.tag_custom_colors';

// Subsystems that own lists of their own.
export const GOALS_KEY = 'kstv.goals';
export const GOAL_CUSTOM_COLORS_KEY = 'kstv.goal_custom_colors';
export const RECURRING_ITEMS_KEY = 'kstv.recurring_expenses';
export const PDF_CHARTS_KEY = 'kstv.pdfCharts';
export const PDF_TAXES_KEY = 'kstv.pdfTaxes';

// Backups.
export const BACKUP_ENABLED_KEY = 'kstv.backup.enabled';
export const BACKUP_PREFS_KEY = 'kstv.backup.prefs';
export const BACKUP_LAST_STAMP_KEY = 'kstv.backup.lastStamp';
export const BACKUP_LAST_DAILY_KEY = 'kstv.backup.last.daily';
export const BACKUP_LAST_MONTHLY_KEY = 'kstv.backup.last.monthly';
/** Every restore point's key begins with it. */
export const BACKUP_STORE_PREFIX = 'kstv.backup.store.';

/** Where a list's stored text that could not be read is set aside: its key plus this. */
export const UNREADABLE_SUFFIX = '.unreadable';

export const STORAGE_KEYS: readonly StorageKeyRecord[] = [
  { key: ACCOUNTS_KEY, match: 'exact', owner: 'foundation', scope: 'global', holds: 'the budget list' },
  { key: ACTIVE_ACCOUNT_KEY, match: 'exact', owner: 'foundation', scope: 'global', holds: 'the active budget id' },
  { key: ACCOUNT_KEY_PREFIX, match: 'prefix', owner: 'foundation', scope: 'budget', holds: "every budget's copies of its keys" },
  { key: SYNC_KEY_PREFIX, match: 'prefix', owner: 'foundation', scope: 'global', holds: 'nothing (kept global for older data)' },
  { key: THEME_KEY, match: 'exact', owner: 'settings', scope: 'global', holds: 'the colour theme' },
  { key: BUTTON_STYLE_KEY, match: 'exact', owner: 'settings', scope: 'global', holds: 'the button style' },
  { key: CONFIRM_DELETE_KEY, match: 'exact', owner: 'settings', scope: 'global', holds: 'whether deletions ask first' },
  { key: NAV_HOVER_LABELS_KEY, match: 'exact', owner: 'settings', scope: 'budget', holds: 'whether the sidebar shows hover labels' },
  { key: ENTRIES_KEY, match: 'exact', owner: 'ledger', scope: 'budget', holds: 'the history entries' },
  { key: TAX_ENTRIES_KEY, match: 'exact', owner: 'ledger', scope: 'budget', holds: 'the tax entries (rules in taxes/)' },
  { key: TAGS_KEY, match: 'exact', owner: 'ledger', scope: 'budget', holds: 'the tag list (rules in tags/)' },
  { key: CATEGORIES_KEY, match: 'exact', owner: 'ledger', scope: 'budget', holds: 'older category records' },
  { key: DESC_PRESETS_KEY, match: 'exact', owner: 'ledger', scope: 'budget', holds: 'saved quick descriptions' },
  { key: TAG_CUSTOM_COLORS_KEY, match: 'exact', owner: 'tags', scope: 'budget', holds: "the tag page's saved colours" },
  { key: GOALS_KEY, match: 'exact', owner: 'goals', scope: 'budget', holds: 'savings goals (the ledger reads them until goals/ lands)' },
  { key: GOAL_CUSTOM_COLORS_KEY, match: 'exact', owner: 'goals', scope: 'budget', holds: "the goal page's saved colours" },
  { key: RECURRING_ITEMS_KEY, match: 'exact', owner: 'recurring', scope: 'budget', holds: 'recurring items (tag renames reach them)' },
  { key: PDF_CHARTS_KEY, match: 'exact', owner: 'report', scope: 'budget', holds: 'whether the PDF report has charts' },
  { key: PDF_TAXES_KEY, match: 'exact', owner: 'report', scope: 'budget', holds: 'whether the PDF report has taxes' },
  { key: BACKUP_ENABLED_KEY, match: 'exact', owner: 'backup', scope: 'global', holds: 'nothing (kept global, never read)' },
  { key: BACKUP_PREFS_KEY, match: 'exact', owner: 'backup', scope: 'global', holds: 'automatic backup settings' },
  { key: BACKUP_LAST_STAMP_KEY, match: 'exact', owner: 'backup', scope: 'global', holds: 'the newest restore point stamp' },
  { key: BACKUP_LAST_DAILY_KEY, match: 'exact', owner: 'backup', scope: 'global', holds: 'the day of the last daily point' },
  { key: BACKUP_LAST_MONTHLY_KEY, match: 'exact', owner: 'backup', scope: 'global', holds: 'the month of the last monthly point' },
  { key: BACKUP_STORE_PREFIX, match: 'prefix', owner: 'backup', scope: 'global', holds: 'restore points' },
];

/**
 * The exact keys that are never scoped: the exact global keys of the table, and the restore-point
 * prefix itself as a key of its own.
 */
export const GLOBAL_KEYS: ReadonlySet<string> = new Set([
  ...STORAGE_KEYS.filter((r) => r.scope === 'global' && r.match === 'exact').map((r) => r.key),
  BACKUP_STORE_PREFIX,
]);

const GLOBAL_PREFIXES: readonly string[] = STORAGE_KEYS.filter(
  (r) => r.scope === 'global' && r.match === 'prefix',
).map((r) => r.key);

/** Whether a key is shared by all budgets: a global key, or one under a global prefix. Case-sensitive. */
export function isGlobalKey(key: string): boolean {
  return GLOBAL_KEYS.has(key) || GLOBAL_PREFIXES.some((prefix) => key.startsWith(prefix));
}
