-- Text meets DATE through NLS_DATE_FORMAT (DD-MON-RR) in both directions.
DECLARE
  d DATE := DATE '2024-01-15';
  s VARCHAR2(20);
BEGIN
  IF d = '15-JAN-24' THEN
    DBMS_OUTPUT.PUT_LINE('text converted to DATE for the comparison');
  END IF;
  s := d;
  DBMS_OUTPUT.PUT_LINE(s || ' ' || LENGTH(s));
  d := '29-feb-24';
  DBMS_OUTPUT.PUT_LINE(TO_CHAR(d, 'YYYY-MM-DD'));
  DBMS_OUTPUT.PUT_LINE(d + 1);
  DBMS_OUTPUT.PUT_LINE(UPPER(d) || ' ' || SUBSTR(d, 4, 3));
END;
/
