import { useEffect, useRef, type RefObject } from 'react';
import { focusOrigin, openModalLayer, type FocusOrigin, type ModalLayerOptions } from './modalFocus';

export interface ModalFocusOptions extends Omit<ModalLayerOptions, 'origin'> {
  /** Whether the dialog is shown; a dialog mounted only while open leaves it out. */
  open?: boolean;
  /** A new value is a new dialog in the same element: the focus moves into it afresh. */
  identity?: unknown;
}

/**
 * Holds the keyboard focus in the dialog `ref` points to while it is open (see modalFocus.ts):
 * the focus moves into it, stays there and returns to where it was when the dialog closes.
 */
export function useModalFocus(ref: RefObject<HTMLElement | null>, options: ModalFocusOptions = {}) {
  const { open = true, identity } = options;
  const layerOptions = useRef<ModalFocusOptions>(options);
  layerOptions.current = options;
  // Read while the page still shows what the user acted on: the change that opens the dialog
  // may remove the control that had the focus.
  const origin = useRef<{ shown: unknown; at: FocusOrigin } | null>(null);
  if (!open) origin.current = null;
  else if (origin.current === null || origin.current.shown !== identity) origin.current = { shown: identity, at: focusOrigin() };
  useEffect(() => {
    const container = ref.current;
    if (!open || !container) return;
    return openModalLayer(container, {
      origin: origin.current?.at,
      initialFocus: (root) => layerOptions.current.initialFocus?.(root),
      swallowEscape: layerOptions.current.swallowEscape,
    });
  }, [ref, open, identity]);
}
