-- Number format models; brackets show the sign position and padding.
BEGIN
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(1234.5, '9999.99') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(-1234.567, '9999.99') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(1234.5, 'FM9999.99') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(1234.5, '0999999.00') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(1234567.891, '9,999,999.99') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(1234, '9G999D99') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(12345, '999') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(-1, '$9') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(5, '$99.99') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(7, '000') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(-0.5, '90.99') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(0.5, '0.00') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(0.25, '9.99') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(0, '9') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(123.456, '999.9') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(5, 'S9') || '][' || TO_CHAR(-5, 'S9') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(-12, '999MI') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(255, 'FMXX') || ']');
  DBMS_OUTPUT.PUT_LINE('[' || TO_CHAR(0.56) || '][' || TO_CHAR(-7) || ']');
END;
/
