// Start-up work of the updates subsystem, called from the application's start-up order.
import type { Cleanup } from '../foundation/effects';
import { closeAboutDialogOnOutsidePress as closeOnOutsidePress } from './AboutDialog';
import { checkForUpdatesNow } from './appUpdateCheck';
import type { AboutDialogState } from './useAboutDialog';

/** Closes the about dialog on a pointer press outside its card; nothing while it is closed. */
export function closeAboutDialogOnOutsidePress(about: Pick<AboutDialogState, 'open' | 'close' | 'cardRef'>): Cleanup {
  return closeOnOutsidePress(about.open, () => about.cardRef.current, about.close);
}

/** The silent update check, once per mounted application; its offer opens when the reply comes. */
export function runSilentUpdateCheck(): Cleanup {
  void checkForUpdatesNow(false);
}
