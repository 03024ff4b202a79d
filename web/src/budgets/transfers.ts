// Transfers between budgets: an expense in the source budget and an income in the target budget
// that share one random `linkedTransferId`, written, changed and removed together. Every change
// that wrote one budget puts it back when a later write is refused, with the restore points that
// gave way to it.
import { todayIso } from '../foundation/dates';
import { accountKeyPrefix, inWriteScope, type WriteScope } from '../foundation/storage';
import type { Entry } from '../foundation/records';
import { ENTRIES_KEY } from '../foundation/storageKeys';
import { browserBudgetStorage, randomIdentifier, type BudgetStorage } from './budgetStorage';
import { compactJsonText, storedJsonText } from '../foundation/storedJson';

export type TransferRefusal =
  /** Unknown or equal budgets, an amount that is not above 0, an empty date or link. */
  | 'invalid'
  /** A budget's stored entries are not a JSON array. */
  | 'unreadable'
  /** The link is not carried by exactly two entries in exactly two budgets. */
  | 'notPair'
  /** The storage refused a write; what was written has been put back. */
  | 'refused';

/** On success, the entries lists written, by budget id (what a read of them gives now). */
export type TransferResult =
  | { ok: true; written: ReadonlyMap<string, unknown[]> }
  | { ok: false; reason: TransferRefusal };

export interface TransferDeps {
  storage?: BudgetStorage;
  now?: () => Date;
  makeLinkId?: () => string;
}

/** The key of a budget's entries, whichever budget is active. */
export function entriesKeyOf(accountId: string): string {
  return accountKeyPrefix(accountId) + ENTRIES_KEY;
}

type StoredEntries = { ok: true; text: string | null; list: unknown[] } | { ok: false };

/** A budget's stored entries; a missing key is an empty list, anything but a JSON array is unreadable. */
export function readStoredEntries(storage: BudgetStorage, accountId: string): StoredEntries {
  let text: string | null;
  try {
    text = storage.getItem(entriesKeyOf(accountId));
  } catch {
    return { ok: false };
  }
  if (text === null) return { ok: true, text, list: [] };
  try {
    const list: unknown = JSON.parse(text);
    return Array.isArray(list) ? { ok: true, text, list } : { ok: false };
  } catch {
    return { ok: false };
  }
}

/** A write of the operation; false when the storage refused it (the scope can put it back). */
function tryWrite(scope: WriteScope, storage: BudgetStorage, key: string, text: string): boolean {
  try {
    scope.set(storage, key, text);
    return true;
  } catch {
    return false;
  }
}

/**
 * The text of a stored JSON array (already read successfully) with `item` put at its head. The
 * stored text is kept as it is behind the new item, so a long list is not written out again.
 */
export function prependToArrayText(text: string | null, item: unknown): string {
  const head = JSON.stringify(item);
  const body = text === null ? '' : text.trim().slice(1, -1);
  return compactJsonText(body.trim() === '' ? `[${head}]` : `[${head},${body}]`);
}

function isUsableAmount(amount: number): boolean {
  return typeof amount === 'number' && Number.isFinite(amount) && amount > 0;
}

function fail(reason: TransferRefusal): TransferResult {
  return { ok: false, reason };
}

export interface NewTransfer {
  sourceId: string;
  targetId: string;
  amount: number;
  date: string;
}

/** Writes a new pair at the head of both budgets' entries. */
export function createTransfer(transfer: NewTransfer, deps: TransferDeps = {}): TransferResult {
  const storage = deps.storage ?? browserBudgetStorage;
  const { sourceId, targetId, amount, date } = transfer;
  const accounts = storage.loadAccounts();
  const source = accounts.find((a) => a.id === sourceId);
  const target = accounts.find((a) => a.id === targetId);
  if (!source || !target || sourceId === targetId || !isUsableAmount(amount) || !date) return fail('invalid');

  const sourceList = readStoredEntries(storage, sourceId);
  const targetList = readStoredEntries(storage, targetId);
  if (!sourceList.ok || !targetList.ok) return fail('unreadable');

  const now = (deps.now ?? (() => new Date()))();
  const t = now.getTime();
  const linkedTransferId = (deps.makeLinkId ?? (() => randomIdentifier()))();
  const addedDate = todayIso(now);
  const expense: Entry = {
    id: t,
    amount,
    desc: `Przelew do: ${target.name}`,
    date,
    addedDate,
    type: 'expense',
    linkedTransferId,
  };
  const income: Entry = {
    id: t + 1,
    amount,
    desc: `Przelew z: ${source.name}`,
    date,
    addedDate,
    type: 'income',
    linkedTransferId,
  };

  const stored = inWriteScope((scope) => {
    if (
      tryWrite(scope, storage, entriesKeyOf(sourceId), prependToArrayText(sourceList.text, expense)) &&
      tryWrite(scope, storage, entriesKeyOf(targetId), prependToArrayText(targetList.text, income))
    ) {
      return true;
    }
    scope.rollBack();
    return false;
  });
  if (!stored) return fail('refused');
  const written = new Map<string, unknown[]>([
    [sourceId, [expense, ...sourceList.list]],
    [targetId, [income, ...targetList.list]],
  ]);
  return { ok: true, written };
}

function carriesLink(entry: unknown, linkId: string): boolean {
  return typeof entry === 'object' && entry !== null && (entry as Entry).linkedTransferId === linkId;
}

/** What a change makes of one entry of the pair; null removes it. */
export type TransferChange = (entry: Entry) => Entry | null;

/**
 * Rewrites both entries of a pair: every budget's entries are read (one unreadable list stops
 * everything), the pair must be exactly two entries in two budgets, and the lists are written in
 * list order; a refused write puts back the lists already written, last first.
 */
export function rewriteTransferPair(linkId: string, change: TransferChange, deps: TransferDeps = {}): TransferResult {
  const storage = deps.storage ?? browserBudgetStorage;
  const noted: Array<{ accountId: string; key: string; list: unknown[] }> = [];
  let carriers = 0;
  for (const account of storage.loadAccounts()) {
    const read = readStoredEntries(storage, account.id);
    if (!read.ok) return fail('unreadable');
    let found = 0;
    const list: unknown[] = [];
    for (const entry of read.list) {
      if (!carriesLink(entry, linkId)) {
        list.push(entry);
        continue;
      }
      found += 1;
      const changed = change(entry as Entry);
      if (changed !== null) list.push(changed);
    }
    if (found === 0) continue;
    carriers += found;
    noted.push({ accountId: account.id, key: entriesKeyOf(account.id), list });
  }
  if (carriers !== 2 || noted.length !== 2) return fail('notPair');

  const stored = inWriteScope((scope) => {
    if (noted.every((item) => tryWrite(scope, storage, item.key, storedJsonText(item.list)))) return true;
    scope.rollBack();
    return false;
  });
  if (!stored) return fail('refused');
  return { ok: true, written: new Map(noted.map((item) => [item.accountId, item.list])) };
}

/** Sets amount and date on both entries; descriptions, types, ids and `addedDate` stay. */
export function updateTransfer(linkId: string, amount: number, date: string, deps: TransferDeps = {}): TransferResult {
  if (!linkId || !isUsableAmount(amount) || !date) return fail('invalid');
  return rewriteTransferPair(linkId, (entry) => ({ ...entry, amount, date }), deps);
}

/** Removes both entries of a pair. */
export function deleteTransfer(linkId: string, deps: TransferDeps = {}): TransferResult {
  if (!linkId) return fail('invalid');
  return rewriteTransferPair(linkId, () => null, deps);
}
