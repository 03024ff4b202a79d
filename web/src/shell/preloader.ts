// The start-up pre-loader lives in index.html; the application only takes it away.

export const PRELOADER_ID = 'preloader';
export const PRELOADER_FADE_MS = 300;

/** Fades the pre-loader out and removes it once the fade is over; nothing to do on a rebuild. */
export function fadeOutPreloader(doc: Document = document): void {
  const preloader = doc.getElementById(PRELOADER_ID);
  if (!preloader) return;
  preloader.classList.add('preloader--fadeout');
  setTimeout(() => preloader.remove(), PRELOADER_FADE_MS);
}

/** Removes the pre-loader at once, so a failed start never leaves the page spinning. */
export function removePreloaderNow(doc: Document = document): void {
  doc.getElementById(PRELOADER_ID)?.remove();
}
