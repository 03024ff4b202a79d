// Fixed pictures shared by the views. The small icons are embedded so they never
// wait for a request; they are light violet on a transparent ground and the
// style sheet recolours them inside buttons.

/** 24 × 24 outline calendar, used by the calendar buttons of the date fields. */
export const CALENDAR_ICON =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAABIklEQVRIx+2VsUpDMRiFP6X8BUGqL1F01AfQJ6iu/rgrHR2y+AqBOoq+QJwvvkDdXHT1LbwFhxoUXSK0tze3JtdF9CwJOck5//lDCPx2rDSRzvoT4Ao4VSPXqTzA6pICtitjKr+YwFm/BRwBPWAf2AEegXHN+So/AW7UyFOtgbN+ABSZ7Z7FQI3c1hl8hOkd8JCRYBfYC1xHjbx3IhUcqpHSWX8RBMZq5KymnXO8s34DeA70OlDGDL4wqoypfLRFl8BrRu+7wDDMN9VINMHwm4JN6DW16CcSTABiBudqpExVD5c8l37ZS26Nf4M/bNB31ndThML+/szSGyy+gwI4AO7DodzCCzXyUpfgmPb/QRF0gMif7KxfAyRDfKpGpi0LTMMnrVVan3ZuPqMAAAAASUVORK5CYII=';

/** 24 × 24 chevron pointing left: month/year back, collapsing the sidebar. */
export const PREV_ARROW_ICON =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAAAgElEQVRIx2NgGAWjABdY3v2rcnn3r//Lu3+l4VPHRK7hDAwMbcSoJdkCNMOrIkvZZuFTz0ih4e2E9BBtATmGE20BuYYTZQElhjMwEBfJZBtOrAVVMIugviEJDHwcUGrJ4MkH5FpCsgVYLEnHV1yQVdhBXV1Fjl5SfSJAc0uGPwAA3UVHxTphEA0AAAAASUVORK5CYII=';

/** 24 × 24 chevron pointing right: month/year forward, expanding the sidebar. */
export const NEXT_ARROW_ICON =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABgAAAAYCAYAAADgdz34AAAAj0lEQVRIx+2TsRGDMAxFHylck/G8ABu4gAFIoQmSBbQetZrQUAJBuviOwr/z3dd/Z/sLmppUbFCxr4qNkfmHwztHID8BuaQPMEUhneOpRmDejlMu6fVXQBTiAkQgboAXEgLsQJ65pGXP56np2Q2WI++9/qBqi6ruQTT8EkDFBuAdCQdfi9zhl6VifZXgJoAV42pMLS2TKbAAAAAASUVORK5CYII=';

const heldPictures: HTMLImageElement[] = [];

/**
 * Starts reading the embedded icons before the first screen is built: an embedded picture still
 * arrives a moment after the element that shows it, too late for the first frame otherwise.
 */
export function warmPictures(doc: Document = document): void {
  for (const src of [CALENDAR_ICON, PREV_ARROW_ICON, NEXT_ARROW_ICON]) {
    const img = doc.createElement('img');
    img.src = src;
    heldPictures.push(img);
  }
}
