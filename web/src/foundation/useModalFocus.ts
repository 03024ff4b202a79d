import { useEffect, useRef, type RefObject } from 'react';
import { openModalLayer, type ModalLayerOptions } from './modalFocus';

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
  useEffect(() => {
    const container = ref.current;
    if (!open || !container) return;
    // The focus is read here, after the change that opened the dialog (see focusOrigin for a
    // control it removed); a layer closed in the same change hands on its way back instead. A new
    // identity closes the layer before, so the focus still goes back where the first call found it.
    return openModalLayer(container, {
      initialFocus: (root) => layerOptions.current.initialFocus?.(root),
      swallowEscape: layerOptions.current.swallowEscape,
    });
  }, [ref, open, identity]);
}
