// The one restore-point engine of the page, on the real storage, and the operations bound to the
// application's dialogs and window events.
import { todayIso } from '../foundation/dates';
import { appAlertIfPresent, appConfirmIfPresent } from '../foundation/dialogs';
import { emitAppEvent } from '../foundation/events';
import {
  getActiveAccountId,
  loadAccounts,
  rawGetItem,
  rawKeys,
  rawRemoveItem,
  rawSetItemExact,
  registerSpaceMaker,
} from '../foundation/storage';
import { isGlobalKey } from '../foundation/storageKeys';
import { APP_VERSION } from '../updates/version';
import type { AppEvent, DataDeps } from './dataOperations';
import type { Entry } from '../foundation/records';
import { catchUpRecurring, rollForwardDueDates } from '../recurring/catchUp';
import type { RecurringCatchUp } from './importPlan';
import type { RebuiltEntry } from './importRebuild';
import type { RawStore } from './rawStore';
import { readStoredLists } from './storedLists';
import { createAutoBackupTriggers } from './autoBackupTriggers';
import { macrotask, RestorePointEngine } from './restorePointEngine';

export const pageStore: RawStore = {
  keys: () => rawKeys(),
  get: (key) => rawGetItem(key),
  // the engine decides itself which restore points give way
  set: (key, value) => rawSetItemExact(key, value),
  remove: (key) => rawRemoveItem(key),
};

export const restorePoints = new RestorePointEngine({
  store: pageStore,
  now: () => new Date(),
  accounts: loadAccounts,
  activeAccountId: getActiveAccountId,
  yieldToPage: macrotask,
});

// Every write of the user's data may take the room of the oldest automatic restore points.
registerSpaceMaker({
  makeRoom: () => restorePoints.makeRoomForUserData(),
  holdsKeptPoints: () => restorePoints.holdsKeptPoints(),
});

// The recurring items' own rules bring imported and restored items up to date.
export const recurringCatchUp: RecurringCatchUp = {
  catchUp: (items, entries, today) => {
    const result = catchUpRecurring(items, entries as unknown as Entry[], { today });
    return { items: result.expenses, booked: result.newTransactions as unknown as RebuiltEntry[] };
  },
  rollForward: (items, today) => rollForwardDueDates(items, today),
};

function emit(event: AppEvent): void {
  if ('payload' in event) emitAppEvent(event.name, event.payload as never);
  else emitAppEvent(event.name);
}

/** The automatic restore points of the mounted application (started by its start-up steps). */
export const automaticPoints = createAutoBackupTriggers({
  engine: restorePoints,
  version: APP_VERSION,
  readStoredLists: () => readActiveStoredLists(),
});

export function pageDataDeps(): DataDeps {
  return {
    engine: restorePoints,
    store: pageStore,
    isGlobalKey,
    accounts: loadAccounts,
    activeAccountId: getActiveAccountId,
    alert: (text) => appAlertIfPresent(text) ?? Promise.resolve(),
    confirm: (text) => appConfirmIfPresent(text) ?? Promise.resolve(false),
    emit,
    now: () => new Date(),
    todayIso: () => todayIso(),
    recurring: recurringCatchUp,
    version: APP_VERSION,
    suspendAutomaticPoints: () => automaticPoints.suspend(),
  };
}

/** The active budget's stored entries and tax entries, for the points made from storage. */
export function readActiveStoredLists() {
  return readStoredLists(pageStore, getActiveAccountId());
}
