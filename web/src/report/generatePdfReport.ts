// Making a PDF report of one period and handing it to the user as a download.

import type { Entry, Tag, TaxEntry } from '../foundation/records';
import { appAlertIfPresent } from '../foundation/dialogs';
import { downloadBlob } from '../foundation/fileSaving';
import { computeReportTotals, reportTables } from './reportContent';
import { drawReportHeader, drawReportTable, type ReportCursor, type ReportDocument } from './reportLayout';
import { computeReportPeriod, reportFileName, type ReportPickerState } from './reportPeriod';
import { drawReportPiePage, reportPieCharts, type PiePainter } from './reportPie';
import { JsPdfReportDocument, canvasPiePainter, createReportPdf, loadImageAsDataUrl } from './pdfWriter';

export const PDF_SAVED_MESSAGE = 'PDF został pobrany (sprawdź folder Pobrane).';

export interface ReportRequest {
  entries: readonly Entry[];
  taxEntries: readonly TaxEntry[];
  tags: readonly Tag[];
  picker: ReportPickerState;
  includeCharts: boolean;
  includeTaxes: boolean;
  /** The logo's address on the application's own origin. */
  logoUrl: string;
}

/** The parts of a report that reach outside: the clock, the logo and the pie painter. */
export interface ReportDrawingSources {
  generatedAt: string;
  /** PNG data URL, or null to go without the logo. */
  logo: string | null;
  paint: PiePainter;
}

/** Draws the whole report on a document that holds its first, empty page; gives the file name. */
export function drawPdfReport(doc: ReportDocument, request: ReportRequest, sources: ReportDrawingSources): string {
  const period = computeReportPeriod(request.picker);
  const totals = computeReportTotals(request.entries, request.taxEntries, period, request.includeTaxes);
  const cursor: ReportCursor = { y: 0 };
  drawReportHeader(doc, cursor, period.label, sources.generatedAt, sources.logo);
  for (const table of reportTables(totals, request.picker.range, request.picker.year, request.includeTaxes)) {
    drawReportTable(doc, cursor, table);
  }
  if (request.includeCharts) {
    const charts = reportPieCharts(totals.periodFoldedEntries, request.tags, totals.grossByRate, request.includeTaxes);
    drawReportPiePage(doc, period.label, charts, sources.paint);
  }
  return reportFileName(period.label);
}

async function logoOrNothing(address: string): Promise<string | null> {
  try {
    return await loadImageAsDataUrl(address);
  } catch {
    return null;
  }
}

export interface MadeReport {
  fileName: string;
  bytes: ArrayBuffer;
}

/** The report as a PDF file. Fails when the writer, the font or a pie cannot be had. */
export async function makePdfReport(request: ReportRequest, paint: PiePainter = canvasPiePainter): Promise<MadeReport> {
  const logoReady = logoOrNothing(request.logoUrl);
  const pdf = await createReportPdf();
  const logo = await logoReady;
  const doc = new JsPdfReportDocument(pdf);
  const fileName = drawPdfReport(doc, request, { generatedAt: new Date().toLocaleString(), logo, paint });
  return { fileName, bytes: doc.output() };
}

/** Makes the report, starts its download and waits for the closing message to be confirmed. */
export async function generatePdfReport(request: ReportRequest): Promise<void> {
  const { fileName, bytes } = await makePdfReport(request);
  downloadBlob(fileName, new Blob([bytes], { type: 'application/pdf' }));
  await appAlertIfPresent(PDF_SAVED_MESSAGE);
}
