DECLARE
  n NUMBER;
  v VARCHAR2(10);
  d DATE;
BEGIN
  DBMS_OUTPUT.PUT_LINE('[' || (n + 1) || '][' || (n * 0) || '][' || (n / 0) || '][' || -n || ']');
  DBMS_OUTPUT.PUT_LINE('[' || (d + 1) || '][' || UPPER(v) || '][' || LENGTH(v) || '][' || ABS(n) || ']');
  DBMS_OUTPUT.PUT_LINE('[' || SUBSTR(v, 1, 2) || '][' || ROUND(n) || '][' || TO_CHAR(n) || '][' || TO_NUMBER(v) || ']');
  DBMS_OUTPUT.PUT_LINE(NVL(n, 5) || ' ' || NVL(v, 'dflt') || ' ' || NVL(7, 5));
  DBMS_OUTPUT.PUT_LINE(NVL2(n, 'set', 'unset') || ' ' || NVL2(1, 'set', 'unset'));
  DBMS_OUTPUT.PUT_LINE(COALESCE(n, NULL, 3, 4) || ' [' || COALESCE(v, NULL) || ']');
  DBMS_OUTPUT.PUT_LINE('[' || NULLIF(1, 1) || '][' || NULLIF(1, 2) || '][' || NULLIF('a', v) || ']');
  DBMS_OUTPUT.PUT_LINE('[' || GREATEST(1, n, 3) || '][' || LEAST(1, n) || ']');
  DBMS_OUTPUT.PUT_LINE('[' || REPLACE('abc', 'b', v) || '][' || REPLACE('abc', v, 'x') || '][' || CONCAT(v, 'x') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TRANSLATE('abc', 'b', '') || '][' || INSTR('abc', v) || '][' || MOD(n, 2) || ']');
END;
/
