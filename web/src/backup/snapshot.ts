// The two documents that carry a copy of the data: a restore point and the JSON export file.
// Both are built here from texts already read, in their fixed field order.
import { normalizeDescriptionPresets, type DescriptionPreset } from '../ledger/quickDescriptions';
import type { Tag } from '../foundation/records';
import { storedJsonText } from '../foundation/storedJson';
import {
  CATEGORIES_KEY,
  DESC_PRESETS_KEY,
  GOAL_CUSTOM_COLORS_KEY,
  GOALS_KEY,
  RECURRING_ITEMS_KEY,
  TAG_CUSTOM_COLORS_KEY,
  TAGS_KEY,
} from '../foundation/storageKeys';
import { normalizeTagList, readTags } from '../tags/tagModel';
import type { AccountBundle } from './accountBundle';

/** The active budget's stored texts that a document carries beside the bundle. */
export interface StoredSections {
  descCustomPresets: string | null;
  goalCustomColors: string | null;
  tagCustomColors: string | null;
  goals: string | null;
  categories: string | null;
  recurringExpenses: string | null;
  tags: string | null;
}

export const SECTION_KEYS: Readonly<Record<keyof StoredSections, string>> = {
  descCustomPresets: DESC_PRESETS_KEY,
  goalCustomColors: GOAL_CUSTOM_COLORS_KEY,
  tagCustomColors: TAG_CUSTOM_COLORS_KEY,
  goals: GOALS_KEY,
  categories: CATEGORIES_KEY,
  recurringExpenses: RECURRING_ITEMS_KEY,
  tags: TAGS_KEY,
};

/** A stored section parsed as it is; [] when missing, empty or not JSON. */
export function parsedSection(text: string | null): unknown {
  if (!text) return [];
  try {
    return JSON.parse(text);
  } catch {
    return [];
  }
}

function parsedOrNothing(text: string | null): unknown {
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** The tag list with every tag the entries carry added after it. */
export function tagsWithEntryTags(tagList: unknown, entries: readonly unknown[]): Tag[] {
  const extra: string[] = [];
  for (const entry of entries) extra.push(...readTags(entry));
  return normalizeTagList(tagList, extra);
}

export interface BackupSnapshot {
  accountId: string;
  accountName: string;
  accountBundle: AccountBundle;
  descCustomPresets: DescriptionPreset[];
  goalCustomColors: unknown;
  tagCustomColors: unknown;
  goals: unknown;
  categories: unknown;
  recurringExpenses: unknown;
  tags: Tag[];
  exportedAt: string;
  version: string;
  txs: readonly unknown[];
  taxTxs: readonly unknown[];
}

export interface SnapshotInput {
  accountId: string;
  /** The active budget's listed name; "Konto" stands in when it has none. */
  accountName: string | undefined;
  bundle: AccountBundle;
  sections: StoredSections;
  version: string;
  txs: readonly unknown[];
  taxTxs: readonly unknown[];
  now: Date;
}

export function buildBackupSnapshot(input: SnapshotInput): BackupSnapshot {
  const { sections } = input;
  return {
    accountId: input.accountId,
    accountName: input.accountName ? input.accountName : 'Konto',
    accountBundle: input.bundle,
    descCustomPresets: normalizeDescriptionPresets(parsedSection(sections.descCustomPresets)),
    goalCustomColors: parsedSection(sections.goalCustomColors),
    tagCustomColors: parsedSection(sections.tagCustomColors),
    goals: parsedSection(sections.goals),
    categories: parsedSection(sections.categories),
    recurringExpenses: parsedSection(sections.recurringExpenses),
    tags: tagsWithEntryTags(parsedOrNothing(sections.tags), input.txs),
    exportedAt: input.now.toISOString(),
    version: input.version,
    txs: input.txs,
    taxTxs: input.taxTxs,
  };
}

export interface ExportFile {
  descCustomPresets: unknown;
  categories: unknown;
  goals: unknown;
  goalCustomColors: unknown;
  tagCustomColors: unknown;
  recurringExpenses: unknown;
  tags: Tag[];
  exportedAt: string;
  version: string;
  accountBundle: AccountBundle;
  txs: readonly unknown[];
  taxTxs: readonly unknown[];
}

export interface ExportInput {
  bundle: AccountBundle;
  /** The stored sections; the tag list comes from memory instead. */
  sections: Omit<StoredSections, 'tags'>;
  tags: readonly unknown[];
  version: string;
  txs: readonly unknown[];
  taxTxs: readonly unknown[];
  now: Date;
}

export function buildExportFile(input: ExportInput): ExportFile {
  const { sections } = input;
  return {
    descCustomPresets: parsedSection(sections.descCustomPresets),
    categories: parsedSection(sections.categories),
    goals: parsedSection(sections.goals),
    goalCustomColors: parsedSection(sections.goalCustomColors),
    tagCustomColors: parsedSection(sections.tagCustomColors),
    recurringExpenses: parsedSection(sections.recurringExpenses),
    tags: tagsWithEntryTags(input.tags, input.txs),
    exportedAt: input.now.toISOString(),
    version: input.version,
    accountBundle: input.bundle,
    txs: input.txs,
    taxTxs: input.taxTxs,
  };
}

/** "kestavo-backup-" + the UTC date as YYYYMMDD + ".json". */
export function exportFileName(now: Date): string {
  return `kestavo-backup-${now.toISOString().slice(0, 10).replace(/-/g, '')}.json`;
}

/**
 * The stored text of a restore point: its JSON without indentation, in the stored form the engine
 * keeps in fewer bytes. Any JSON reader reads it as it reads the indented points older versions
 * stored.
 */
export function restorePointText(snapshot: BackupSnapshot): string {
  return storedJsonText(snapshot);
}
