// The update check as the running application makes it: the web view's own fetch, the
// application's dialogs and the link the host hands to the system's browser.
import { appAlertIfPresent, appClosablePromptIfPresent } from '../foundation/dialogs';
import { updateAddresses } from './updateAddresses';
import { checkForUpdates, openUpdatePage, type UpdateCheckDeps } from './updateCheck';

export function appUpdateCheckDeps(): UpdateCheckDeps {
  return {
    addresses: updateAddresses(),
    fetch: (input, init) => window.fetch(input, init),
    now: () => Date.now(),
    alert: (text) => appAlertIfPresent(text),
    // Closing the offer answers false: the page stays closed and the next start offers again.
    offer: (text, buttonLabel) => appClosablePromptIfPresent(text, buttonLabel),
    openPage: (url) =>
      openUpdatePage(url, {
        document,
        open: (address, target, features) => window.open(address, target, features),
        writeClipboard: (text) => navigator.clipboard.writeText(text),
        alert: (text) => appAlertIfPresent(text),
      }),
    warn: (...args) => console.warn(...args),
  };
}

/** The check of the settings page ("Sprawdź aktualizacje") and of every start. */
export function checkForUpdatesNow(manual: boolean): Promise<void> {
  return checkForUpdates(manual, appUpdateCheckDeps());
}
