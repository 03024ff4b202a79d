// Start-up work of the updates subsystem, called from the application's start-up order.
// Stand-ins until the update check and the about dialog are built: each already takes what
// its real effect will need and returns the effect's cleanup.
import type { Cleanup } from '../foundation/effects';

/** Closes the about dialog on a pointer press outside it; nothing while it is closed. */
export function closeAboutDialogOnOutsidePress(_aboutOpen: boolean): Cleanup {}

/** The silent update check, once per mounted application. */
export function runSilentUpdateCheck(): Cleanup {}
