// Writes the storage refused while start-up moved data are told to the user once the
// application can show a message; the program itself carries on with the data in place.

import { appAlertIfPresent } from '../foundation/dialogs';
import { showErrorOverlay } from '../foundation/ErrorOverlay';
import { describeStartupStorageFailures, takeStartupStorageFailures } from '../foundation/storage';

export function reportStartupStorageFailures(): void {
  const failures = takeStartupStorageFailures();
  if (failures.length === 0) return;
  const text = describeStartupStorageFailures(failures);
  // Without the dialogs the overlay still tells it; the report is never dropped.
  if (appAlertIfPresent(text) === undefined) showErrorOverlay({ message: text });
}
