DECLARE
  PROCEDURE show(label VARCHAR2, r RAW) IS
  BEGIN
    IF r IS NULL THEN
      DBMS_OUTPUT.PUT_LINE(label || ': NULL');
    ELSE
      DBMS_OUTPUT.PUT_LINE(label || ': ' || r);
    END IF;
  END;
BEGIN
  show('cast_to_raw', UTL_RAW.CAST_TO_RAW('abc'));
  DBMS_OUTPUT.PUT_LINE('cast_to_varchar2: ' || UTL_RAW.CAST_TO_VARCHAR2('414243'));
  DBMS_OUTPUT.PUT_LINE('length: ' || UTL_RAW.LENGTH('0A0B0C'));
  show('concat', UTL_RAW.CONCAT('01', '02', NULL, '03'));
  show('substr', UTL_RAW.SUBSTR('0102030405', 2, 3));
  show('substr from the end', UTL_RAW.SUBSTR('0102030405', -2));
  show('bit_and', UTL_RAW.BIT_AND('0F0F', 'FF'));
  show('bit_or', UTL_RAW.BIT_OR('F0', '0F0F'));
  show('bit_xor', UTL_RAW.BIT_XOR('FF00', 'F0F0'));
  show('bit_complement', UTL_RAW.BIT_COMPLEMENT('0F'));
  show('reverse', UTL_RAW.REVERSE('010203'));
  show('copies', UTL_RAW.COPIES('AB', 3));
  show('from binary_integer', UTL_RAW.CAST_FROM_BINARY_INTEGER(258));
  show('little endian', UTL_RAW.CAST_FROM_BINARY_INTEGER(258, UTL_RAW.LITTLE_ENDIAN));
  DBMS_OUTPUT.PUT_LINE('to binary_integer: ' || UTL_RAW.CAST_TO_BINARY_INTEGER('00000102'));
  DBMS_OUTPUT.PUT_LINE('compare equal: ' || UTL_RAW.COMPARE('010203', '010203'));
  DBMS_OUTPUT.PUT_LINE('compare differ: ' || UTL_RAW.COMPARE('010203', '010303'));
  DBMS_OUTPUT.PUT_LINE('compare shorter: ' || UTL_RAW.COMPARE('010203', '0102'));
  DBMS_OUTPUT.PUT_LINE('compare padded: ' || UTL_RAW.COMPARE('0102FF', '0102', 'FF'));
  show('null', UTL_RAW.CAST_TO_RAW(NULL));
END;
/
BEGIN
  DBMS_OUTPUT.PUT_LINE(UTL_RAW.SUBSTR('0102', 3));
EXCEPTION
  WHEN VALUE_ERROR THEN
    DBMS_OUTPUT.PUT_LINE('substr past the end: ' || SQLCODE);
END;
/
