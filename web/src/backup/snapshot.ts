// The two documents that carry a copy of the data: a restore point and the JSON export file.
// Both are built here from texts already read, in their fixed field order.
import { normalizeDescriptionPresets, type DescriptionPreset } from '../ledger/quickDescriptions';
import type { Tag } from '../foundation/records';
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

// Storage counts one byte a character for a text the engine keeps in Latin-1 and two for any
// other. Outside the JSON's strings there are only ASCII characters; inside them every character
// beyond Latin-1 (and the C1 controls, which a Latin-1 decoder would read as other characters) is
// written as a \u escape, and the text is decoded from bytes so the engine keeps it in Latin-1:
// a Polish letter then costs six bytes instead of every character costing two.
const BACKSLASH_U = [0x5c, 0x75];
const HEX = [...'0123456789abcdef'].map((c) => c.charCodeAt(0));

function needsEscape(code: number): boolean {
  return code > 0xff || (code >= 0x80 && code <= 0x9f);
}

function latin1Text(json: string): string {
  let escaped = 0;
  for (let i = 0; i < json.length; i++) if (needsEscape(json.charCodeAt(i))) escaped++;
  const bytes = new Uint8Array(json.length + 5 * escaped);
  let at = 0;
  for (let i = 0; i < json.length; i++) {
    const code = json.charCodeAt(i);
    if (!needsEscape(code)) {
      bytes[at++] = code;
      continue;
    }
    bytes[at++] = BACKSLASH_U[0];
    bytes[at++] = BACKSLASH_U[1];
    for (let shift = 12; shift >= 0; shift -= 4) bytes[at++] = HEX[(code >> shift) & 0xf];
  }
  return new TextDecoder('latin1').decode(bytes);
}

/**
 * The stored text of a restore point: its JSON without indentation, in Latin-1. Any JSON reader
 * reads it as it reads the indented points older versions stored.
 */
export function restorePointText(snapshot: BackupSnapshot): string {
  return latin1Text(JSON.stringify(snapshot));
}
